#include "tests/manager/DatabaseLock.h"
#include "common/core/DirectoryStore.h"
#include "manager/logic/GroupDeletion.h"
#include "manager/logic/MemoDate.h"
#include "tests/support/TestDirectory.h"

#include <QTest>

using namespace vorla;

namespace {

int count(const TestDirectory &directory, const QString &sql)
{
    return directory.queryValue(sql).toInt();
}

} // namespace

// The logic under the editing commands: the deletion cascade and the memo date.
class EditingLogicTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { DirectoryStore::setBusyTimeoutMs(100); }

    void memoDateShowsShortDateAndTimeWithSeconds_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("expected");
        QTest::newRow("Japanese") << QLocale(QLocale::Japanese, QLocale::Japan) << QStringLiteral("2026/12/24 9:05:00");
        QTest::newRow("English") << QLocale(QLocale::English, QLocale::UnitedStates)
                                 << QStringLiteral("12/24/26 9:05:00\u202fAM");
    }

    void memoDateShowsShortDateAndTimeWithSeconds()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, expected);
        const QString shown = memoDateText(QDateTime(QDate(2026, 12, 24), QTime(9, 5, 0)), locale);
        // Some locale data separate "AM" by a narrow blank, others by a plain one.
        QCOMPARE(QString(shown).replace(u' ', u'\u202f'), QString(expected).replace(u' ', u'\u202f'));
        QCOMPARE(memoDateText(QDateTime(), locale), QString());
    }

    void deletingAGroupTakesEverythingBelowIt()
    {
        TestDirectory directory;
        const int top = directory.addGroup(0, QStringLiteral("top"));
        const int child = directory.addGroup(top, QStringLiteral("child"));
        const int grandchild = directory.addGroup(child, QStringLiteral("grandchild"));
        const int sibling = directory.addGroup(0, QStringLiteral("sibling"));
        for (int parent : {top, child, grandchild, sibling})
            directory.addMember(parent, QStringLiteral("member"));
        directory.addMember(0, QStringLiteral("root member"));

        DirectoryStore store(directory.databasePath());
        QVERIFY(deleteGroupWithContents(store, top));
        QCOMPARE(count(directory, QStringLiteral("SELECT COUNT(*) FROM tblGroup")), 1);
        QCOMPARE(count(directory, QStringLiteral("SELECT ID FROM tblGroup")), sibling);
        QCOMPARE(count(directory, QStringLiteral("SELECT COUNT(*) FROM tblMember")), 2);
        QCOMPARE(count(directory, QStringLiteral("SELECT COUNT(*) FROM tblMember WHERE ParentID IN (0, %1)").arg(sibling)),
                 2);
    }

    void childDataGoesAndTheGroupStays()
    {
        TestDirectory directory;
        const int top = directory.addGroup(0, QStringLiteral("top"));
        const int child = directory.addGroup(top, QStringLiteral("child"));
        directory.addMember(top, QStringLiteral("a"));
        directory.addMember(child, QStringLiteral("b"));
        DirectoryStore store(directory.databasePath());
        DirectoryStore::Transaction transaction(store);
        DeleteChildData(store, top);
        transaction.commit();
        QCOMPARE(count(directory, QStringLiteral("SELECT COUNT(*) FROM tblGroup")), 1);
        QCOMPARE(count(directory, QStringLiteral("SELECT ID FROM tblGroup")), top);
        QCOMPARE(count(directory, QStringLiteral("SELECT COUNT(*) FROM tblMember")), 0);
    }

    void aParentLoopEndsTheCascade()
    {
        TestDirectory directory;
        const int a = directory.addGroup(0, QStringLiteral("a"));
        const int b = directory.addGroup(a, QStringLiteral("b"));
        const int c = directory.addGroup(b, QStringLiteral("c"));
        directory.execute(QStringLiteral("UPDATE tblGroup SET ParentID=%1 WHERE ID=%2").arg(c).arg(a));
        const int self = directory.addGroup(0, QStringLiteral("self"));
        directory.execute(QStringLiteral("UPDATE tblGroup SET ParentID=%1 WHERE ID=%1").arg(self));
        for (int parent : {a, b, c, self})
            directory.addMember(parent, QStringLiteral("m"));

        DirectoryStore store(directory.databasePath());
        QVERIFY(deleteGroupWithContents(store, b));
        QVERIFY(deleteGroupWithContents(store, self));
        QCOMPARE(count(directory, QStringLiteral("SELECT COUNT(*) FROM tblGroup")), 0);
        QCOMPARE(count(directory, QStringLiteral("SELECT COUNT(*) FROM tblMember")), 0);
    }

    void aVanishedGroupStillLosesWhatWasBelowIt()
    {
        TestDirectory directory;
        const int orphanParent = 999;
        directory.addGroup(orphanParent, QStringLiteral("left behind"));
        directory.addMember(orphanParent, QStringLiteral("left behind"));
        DirectoryStore store(directory.databasePath());
        QVERIFY(!deleteGroupWithContents(store, orphanParent));
        QCOMPARE(count(directory, QStringLiteral("SELECT COUNT(*) FROM tblGroup")), 0);
        QCOMPARE(count(directory, QStringLiteral("SELECT COUNT(*) FROM tblMember")), 0);
    }

    void theRootIsNeverDeleted()
    {
        TestDirectory directory;
        directory.addGroup(0, QStringLiteral("g"));
        directory.addMember(0, QStringLiteral("m"));
        DirectoryStore store(directory.databasePath());
        QVERIFY(!deleteGroupWithContents(store, 0));
        QCOMPARE(count(directory, QStringLiteral("SELECT COUNT(*) FROM tblGroup")), 1);
        QCOMPARE(count(directory, QStringLiteral("SELECT COUNT(*) FROM tblMember")), 1);
    }

    void aLockedFileDeletesNothingOfTheGroup_data()
    {
        QTest::addColumn<DatabaseLock::Kind>("lock");
        QTest::newRow("another writer") << DatabaseLock::Kind::Writer;
        QTest::newRow("a reader refuses the commit") << DatabaseLock::Kind::Reader;
    }

    void aLockedFileDeletesNothingOfTheGroup()
    {
        QFETCH(DatabaseLock::Kind, lock);
        TestDirectory directory;
        const int top = directory.addGroup(0, QStringLiteral("top"));
        const int child = directory.addGroup(top, QStringLiteral("child"));
        directory.addMember(top, QStringLiteral("a"));
        directory.addMember(child, QStringLiteral("b"));
        {
            DatabaseLock held(directory.databasePath(), lock);
            DirectoryStore store(directory.databasePath());
            QVERIFY_THROWS_EXCEPTION(DatabaseError, deleteGroupWithContents(store, top));
        }
        QCOMPARE(count(directory, QStringLiteral("SELECT COUNT(*) FROM tblGroup")), 2);
        QCOMPARE(count(directory, QStringLiteral("SELECT COUNT(*) FROM tblMember")), 2);
    }
};

QTEST_GUILESS_MAIN(EditingLogicTest)
#include "test_editing_logic.moc"
