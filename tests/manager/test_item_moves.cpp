#include "common/core/DirectoryStore.h"
#include "manager/logic/ItemMoves.h"
#include "manager/logic/ItemRename.h"
#include "common/core/Keys.h"
#include "tests/support/TestDirectory.h"

#include <QHash>
#include <QTest>

using namespace vorla;

class ItemMovesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void movedMemberKeepsItsSortNumber()
    {
        TestDirectory directory;
        const int target = directory.addGroup(0, QStringLiteral("営業部"));
        const int member = directory.addMember(0, QStringLiteral("山田"), QStringLiteral("1234"), 7);
        {
            DirectoryStore store(directory.databasePath());
            MoveItem(store, keys::memberKey(member), keys::groupKey(target));
        }
        DirectoryStore store(directory.databasePath());
        QCOMPARE(store.findMember(member)->parentId, target);
        QCOMPARE(store.findMember(member)->sortNumber, 7);
    }

    void moveOntoItselfOrAVanishedRecordChangesNothing()
    {
        TestDirectory directory;
        const int group = directory.addGroup(0, QStringLiteral("A"));
        {
            DirectoryStore store(directory.databasePath());
            MoveItem(store, keys::groupKey(group), keys::groupKey(group));
            MoveItem(store, keys::groupKey(group + 10), keys::groupKey(group));
        }
        DirectoryStore store(directory.databasePath());
        QCOMPARE(store.findGroup(group)->parentId, 0);
        QVERIFY(!store.findGroup(group + 10));
    }

    void dropRefusedOnlyOnTheGroupItsSubtreeOrForTheRoot_data()
    {
        // 0G ─ 1G "A" ─ 3G "A1" ─ 4G "A11"
        //    └ 2G "AB"
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("refused");
        QTest::newRow("onto itself") << "1G" << "1G" << true;
        QTest::newRow("onto its child") << "1G" << "3G" << true;
        QTest::newRow("onto its grandchild") << "1G" << "4G" << true;
        QTest::newRow("onto a sibling whose name begins the same") << "1G" << "2G" << false;
        QTest::newRow("sibling back") << "2G" << "1G" << false;
        QTest::newRow("onto its parent") << "3G" << "1G" << false;
        QTest::newRow("onto the root") << "3G" << "0G" << false;
        QTest::newRow("the root anywhere") << "0G" << "2G" << true;
    }
    void dropRefusedOnlyOnTheGroupItsSubtreeOrForTheRoot()
    {
        QFETCH(QString, group);
        QFETCH(QString, target);
        QFETCH(bool, refused);
        const QHash<QString, QString> parents{{"1G", "0G"}, {"2G", "0G"}, {"3G", "1G"}, {"4G", "3G"}};
        QCOMPARE(IsInsideGroup(group, target, [&](const QString &key) { return parents.value(key); }), refused);
    }

    void ancestryWalkEndsInAParentLoopAndAnswersNo()
    {
        const QHash<QString, QString> parents{{"1G", "2G"}, {"2G", "1G"}};
        QVERIFY(!IsInsideGroup("5G", "1G", [&](const QString &key) { return parents.value(key); }));
    }

    void renameStoresTheTextAsTypedAndKeepsTheOtherFields()
    {
        TestDirectory directory;
        MemberRecord member;
        member.name = QStringLiteral("山田");
        member.lastName = QStringLiteral("山田");
        member.firstName = QStringLiteral("太郎");
        member.phoneNumber = QStringLiteral("1234");
        const int id = directory.addMember(member);
        {
            DirectoryStore store(directory.databasePath());
            QCOMPARE(RenameItem(store, QStringLiteral("  "), keys::memberKey(id)), RenameResult::Renamed);
        }
        DirectoryStore store(directory.databasePath());
        const auto read = store.findMember(id);
        QCOMPARE(read->name, QStringLiteral("  "));
        QCOMPARE(read->lastName, member.lastName);
        QCOMPARE(read->firstName, member.firstName);
        QCOMPARE(read->phoneNumber, member.phoneNumber);
    }

    void renamingTheRootOrAVanishedRecordFindsNothing()
    {
        TestDirectory directory;
        DirectoryStore store(directory.databasePath());
        QCOMPARE(RenameItem(store, QStringLiteral("x"), keys::RootGroupKey), RenameResult::NotFound);
        QCOMPARE(RenameItem(store, QStringLiteral("x"), QStringLiteral("99M")), RenameResult::NotFound);
        QCOMPARE(RenameItem(store, QStringLiteral("x"), QString()), RenameResult::Ignored);
    }
};

QTEST_GUILESS_MAIN(ItemMovesTest)
#include "test_item_moves.moc"
