#include "manager/logic/BugDataCleanup.h"
#include "common/core/DirectoryStore.h"
#include "tests/support/RecordingMessageService.h"
#include "tests/support/TestDirectory.h"

#include <QFile>
#include <QFileInfo>
#include <QTest>

using namespace vorla;

namespace {

QList<int> groupIds(const TestDirectory &directory)
{
    QList<int> ids;
    DirectoryStore store(directory.databasePath());
    store.forEachGroup([&ids](const GroupRecord &group) { ids << group.id; });
    return ids;
}

QList<int> memberIds(const TestDirectory &directory)
{
    QList<int> ids;
    DirectoryStore store(directory.databasePath());
    store.forEachMember([&ids](const MemberRecord &member) { ids << member.id; });
    return ids;
}

void insertGroup(const TestDirectory &directory, int id, int parentId)
{
    directory.execute(QStringLiteral("INSERT INTO tblGroup (ID, ParentID, Name, SortNumber) VALUES (%1, %2, 'g%1', 1)")
                          .arg(id)
                          .arg(parentId));
}

void insertMember(const TestDirectory &directory, int id, int parentId)
{
    directory.execute(QStringLiteral("INSERT INTO tblMember (ID, ParentID, Name, SortNumber) VALUES (%1, %2, 'm%1', 1)")
                          .arg(id)
                          .arg(parentId));
}

CleanupResult cleanUp(const TestDirectory &directory)
{
    DirectoryStore store(directory.databasePath());
    return DeleteBugData(store);
}

} // namespace

class CleanupTest : public QObject {
    Q_OBJECT

private slots:
    void directoryWithoutMisRegisteredDataStaysAsItWas()
    {
        TestDirectory directory;
        insertGroup(directory, 1, 0);
        insertGroup(directory, 2, 1);
        insertMember(directory, 1, 0);
        insertMember(directory, 2, 2);
        const CleanupResult result = cleanUp(directory);
        QCOMPARE(result.groupsRemoved, 0);
        QCOMPARE(result.membersRemoved, 0);
        QCOMPARE(groupIds(directory), (QList<int>{1, 2}));
        QCOMPARE(memberIds(directory), (QList<int>{1, 2}));
    }

    void lostSubtreeGoesWithItsMembers()
    {
        TestDirectory directory;
        insertGroup(directory, 1, 0);
        insertGroup(directory, 2, 50); // parent missing
        insertGroup(directory, 3, 2);
        insertGroup(directory, 4, 3);
        insertMember(directory, 1, 1);
        insertMember(directory, 2, 2);
        insertMember(directory, 3, 4);
        insertMember(directory, 4, 77); // group never existed
        insertMember(directory, 5, 0);
        const CleanupResult result = cleanUp(directory);
        QCOMPARE(result.groupsRemoved, 3);
        QCOMPARE(result.membersRemoved, 3);
        QCOMPARE(groupIds(directory), QList<int>{1});
        QCOMPARE(memberIds(directory), (QList<int>{1, 5}));
    }

    void loopsOfParentsAreRemovedAndTheCleanupEnds_data()
    {
        QTest::addColumn<QList<int>>("loop");
        QTest::newRow("own parent") << QList<int>{5};
        QTest::newRow("two groups") << QList<int>{5, 6};
        QTest::newRow("three groups") << QList<int>{5, 6, 7};
    }

    void loopsOfParentsAreRemovedAndTheCleanupEnds()
    {
        QFETCH(QList<int>, loop);
        TestDirectory directory;
        insertGroup(directory, 1, 0);
        for (qsizetype i = 0; i < loop.size(); ++i)
            insertGroup(directory, loop.at(i), loop.at((i + 1) % loop.size()));
        insertGroup(directory, 9, loop.first()); // hangs below the loop
        insertMember(directory, 1, loop.last());
        insertMember(directory, 2, 1);
        const CleanupResult result = cleanUp(directory);
        QCOMPARE(result.groupsRemoved, int(loop.size()) + 1);
        QCOMPARE(result.membersRemoved, 1);
        QCOMPARE(groupIds(directory), QList<int>{1});
        QCOMPARE(memberIds(directory), QList<int>{2});
    }

    void rootMembersAndReachableMembersStay()
    {
        TestDirectory directory;
        insertGroup(directory, 1, 0);
        insertMember(directory, 1, 0);
        insertMember(directory, 2, 1);
        insertMember(directory, 3, 2);
        QCOMPARE(cleanUp(directory).membersRemoved, 1);
        QCOMPARE(memberIds(directory), (QList<int>{1, 2}));
    }

    void chainTestMatchesTheWalkOfEveryGroup()
    {
        // Parents: 1 root, 2 under 1, 3 missing parent, 4 under 3, 5 <-> 6 loop, 7 own parent, 8 under 2.
        const ParentMap parents{{1, 0}, {2, 1}, {3, 40}, {4, 3}, {5, 6}, {6, 5}, {7, 7}, {8, 2}};
        const QSet<int> lost = unreachableGroups(parents);
        QCOMPARE(lost, (QSet<int>{3, 4, 5, 6, 7}));
        for (auto it = parents.constBegin(); it != parents.constEnd(); ++it)
            QCOMPARE(CheckParentChain(parents, it.key()), !lost.contains(it.key()));
        QVERIFY(CheckParentChain(parents, 0));
        QVERIFY(!CheckParentChain(parents, 99));
    }

    void deepChainIsWalkedWithoutRecursion()
    {
        ParentMap parents;
        for (int id = 1; id <= 200000; ++id)
            parents.insert(id, id - 1);
        parents.insert(300000, 299999);
        QCOMPARE(unreachableGroups(parents), QSet<int>{300000});
    }

    void readOnlyDirectoryWithNothingToCleanIsNoError()
    {
        TestDirectory directory;
        insertGroup(directory, 1, 0);
        QFile::setPermissions(directory.databasePath(), QFileDevice::ReadOwner);
        if (QFileInfo(directory.databasePath()).isWritable())
            QSKIP("running with rights that ignore file permissions");
        DirectoryStore store(directory.databasePath());
        QCOMPARE(DeleteBugData(store).groupsRemoved, 0);
    }
};

QTEST_GUILESS_MAIN(CleanupTest)
#include "test_cleanup.moc"
