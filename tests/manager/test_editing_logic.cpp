#include "tests/manager/DatabaseLock.h"
#include "common/core/DirectoryStore.h"
#include "manager/logic/GroupDeletion.h"
#include "manager/logic/RecordProperties.h"
#include "manager/logic/SortNumbers.h"
#include "tests/support/TestDirectory.h"

#include <QTest>

using namespace vorla;

namespace {

int count(const TestDirectory &directory, const QString &sql)
{
    return directory.queryValue(sql).toInt();
}

QString text(const TestDirectory &directory, const QString &sql)
{
    return directory.queryValue(sql).toString();
}

QList<int> sortNumbersOf(const TestDirectory &directory, const QString &table, const QList<int> &ids)
{
    QList<int> numbers;
    for (const int id : ids)
        numbers << count(directory, QStringLiteral("SELECT SortNumber FROM %1 WHERE ID=%2").arg(table).arg(id));
    return numbers;
}

QList<int> idsOf(const QList<SortEntry> &entries)
{
    QList<int> ids;
    for (const SortEntry &entry : entries)
        ids << entry.id;
    return ids;
}

GroupProperties typedGroup()
{
    GroupProperties group;
    group.personalId = QStringLiteral("G-7");
    group.name = QStringLiteral("営業部");
    group.phoneNumber = QStringLiteral("300");
    group.faxNumber = QStringLiteral("301");
    return group;
}

MemberProperties typedMember()
{
    MemberProperties member;
    member.personalId = QStringLiteral("M-7");
    member.name = QStringLiteral("山田");
    member.phoneNumber = QStringLiteral("1234");
    member.memo = QStringLiteral("一行目\n二行目");
    return member;
}

// The fields that the dialog's boxes give, as stored.
void compareTypedFields(const GroupRecord &stored, const GroupProperties &typed)
{
    QCOMPARE(stored.personalId, typed.personalId);
    QCOMPARE(stored.name, typed.name);
    QCOMPARE(stored.phoneNumber, typed.phoneNumber);
    QCOMPARE(stored.faxNumber, typed.faxNumber);
}

void compareTypedFields(const MemberRecord &stored, const MemberProperties &typed)
{
    QCOMPARE(stored.personalId, typed.personalId);
    QCOMPARE(stored.name, typed.name);
    QCOMPARE(stored.phoneNumber, typed.phoneNumber);
}

const QDateTime SaveTime(QDate(2026, 4, 1), QTime(10, 20, 30));

} // namespace

// The logic under the editing commands: the deletion cascade, the memo date,
// the records of the properties dialog and the sort numbers.
class EditingLogicTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { DirectoryStore::setBusyTimeoutMsForTesting(100); }

    void newRowGoesAfterTheSiblingsOfItsKind_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QList<int>>("siblingNumbers");
        QTest::addColumn<int>("expected");
        for (const auto &[kind, name] : {std::pair{RowKind::Member, "member"}, std::pair{RowKind::Group, "group"}}) {
            QTest::addRow("%s in an empty group", name) << int(kind) << QList<int>{} << 1;
            QTest::addRow("%s after three", name) << int(kind) << QList<int>{5, 9, 2} << 4;
            QTest::addRow("%s after three sorted from 0", name) << int(kind) << QList<int>{0, 1, 2} << 4;
        }
    }
    void newRowGoesAfterTheSiblingsOfItsKind()
    {
        QFETCH(int, kind);
        QFETCH(QList<int>, siblingNumbers);
        QFETCH(int, expected);
        TestDirectory directory;
        const int parent = directory.addGroup(0, QStringLiteral("総務部"));
        const RowKind rowKind = RowKind(kind);
        for (const int number : siblingNumbers) {
            if (rowKind == RowKind::Member)
                directory.addMember(parent, QStringLiteral("sibling"), QString(), number);
            else
                directory.addGroup(parent, QStringLiteral("sibling"), number);
        }
        // Neither the other kind nor another parent's rows count.
        directory.addMember(parent + 100, QStringLiteral("elsewhere"));
        directory.addGroup(parent + 100, QStringLiteral("elsewhere"));
        if (rowKind == RowKind::Member)
            directory.addGroup(parent, QStringLiteral("other kind"));
        else
            directory.addMember(parent, QStringLiteral("other kind"));
        DirectoryStore store(directory.databasePath());
        QCOMPARE(nextSortNumber(store, rowKind, parent), expected);
    }

    void memberSortIsKeptWhileChecked_data()
    {
        QTest::addColumn<bool>("checked");
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("expected");
        QTest::newRow("unchecked") << false << 0 << 0;
        QTest::newRow("unchecked, was 3") << false << 3 << 0;
        QTest::newRow("checked, was 0") << true << 0 << 1;
        QTest::newRow("checked, was 1") << true << 1 << 1;
        QTest::newRow("checked, was 3") << true << 3 << 3;
        QTest::newRow("checked, was negative") << true << -2 << -2;
    }
    void memberSortIsKeptWhileChecked()
    {
        QFETCH(bool, checked);
        QFETCH(int, stored);
        QFETCH(int, expected);
        QCOMPARE(memberSortToStore(checked, stored), expected);
    }

    void newGroupFromPropertiesIsCountedAmongTheListedGroup()
    {
        TestDirectory directory;
        const int selected = directory.addGroup(0, QStringLiteral("選択"));
        const int listed = directory.addGroup(0, QStringLiteral("一覧"));
        for (int i = 0; i < 3; ++i)
            directory.addGroup(listed, QStringLiteral("listed %1").arg(i), i);
        GroupProperties typed = typedGroup();
        typed.memberSortChecked = true;
        int id = 0;
        {
            DirectoryStore store(directory.databasePath());
            id = addGroupFromProperties(store, typed, NewRecordPlace{selected, listed});
        }
        const GroupRecord group = *DirectoryStore(directory.databasePath()).findGroup(id);
        QCOMPARE(group.parentId, selected);
        QCOMPARE(group.sortNumber, 4);
        compareTypedFields(group, typed);
        QCOMPARE(group.memberSort, 1);
    }

    void groupUpdateFromPropertiesKeepsItsPlace()
    {
        TestDirectory directory;
        const int parent = directory.addGroup(0, QStringLiteral("本社"));
        GroupRecord before;
        before.parentId = parent;
        before.name = QStringLiteral("経理部");
        before.sortNumber = 5;
        before.memberSort = 3;
        const int id = directory.addGroup(before);
        GroupProperties typed = typedGroup();
        typed.memberSortChecked = true;
        typed.storedMemberSort = 3;
        {
            DirectoryStore store(directory.databasePath());
            QVERIFY(updateGroupFromProperties(store, id, typed));
            QVERIFY(!updateGroupFromProperties(store, id + 10, typed));
        }
        const GroupRecord group = *DirectoryStore(directory.databasePath()).findGroup(id);
        QCOMPARE(group.parentId, parent);
        QCOMPARE(group.sortNumber, 5);
        compareTypedFields(group, typed);
        QCOMPARE(group.memberSort, 3);
        QCOMPARE(count(directory, QStringLiteral("SELECT COUNT(*) FROM tblGroup")), 2);
    }

    void newMemberFromPropertiesStoresItsMemoAndEmptyNames_data()
    {
        QTest::addColumn<QString>("memo");
        QTest::addColumn<bool>("memoChanged");
        QTest::addColumn<QString>("storedMemo");
        QTest::newRow("memo typed") << QStringLiteral("一行目\n二行目") << true << QStringLiteral("一行目\r\n二行目");
        QTest::newRow("empty memo, changed") << QString() << true << QStringLiteral("");
        QTest::newRow("memo not changed") << QString() << false << QStringLiteral("");
    }
    void newMemberFromPropertiesStoresItsMemoAndEmptyNames()
    {
        QFETCH(QString, memo);
        QFETCH(bool, memoChanged);
        QFETCH(QString, storedMemo);
        TestDirectory directory;
        const int selected = directory.addGroup(0, QStringLiteral("選択"));
        const int listed = directory.addGroup(0, QStringLiteral("一覧"));
        directory.addMember(listed, QStringLiteral("listed"), QString(), 8);
        directory.addMember(selected, QStringLiteral("selected 1"));
        directory.addMember(selected, QStringLiteral("selected 2"));
        MemberProperties typed = typedMember();
        typed.memo = memo;
        typed.memoChanged = memoChanged;
        int id = 0;
        {
            DirectoryStore store(directory.databasePath());
            id = addMemberFromProperties(store, typed, NewRecordPlace{selected, listed}, SaveTime);
        }
        const MemberRecord member = *DirectoryStore(directory.databasePath()).findMember(id);
        QCOMPARE(member.parentId, selected);
        QCOMPARE(member.sortNumber, 2);
        compareTypedFields(member, typed);
        QCOMPARE(member.lastName, std::optional<QString>(QStringLiteral("")));
        QCOMPARE(member.firstName, std::optional<QString>(QStringLiteral("")));
        QCOMPARE(member.memo, std::optional<QString>(storedMemo));
        QCOMPARE(member.dateWritingMemo, memoChanged ? SaveTime : QDateTime());
    }

    void memberUpdateFromPropertiesKeepsPlaceNullNamesAndAnUntouchedMemo_data()
    {
        QTest::addColumn<bool>("memoChanged");
        QTest::addColumn<QString>("lastName");
        QTest::addColumn<std::optional<QString>>("storedLastName");
        QTest::newRow("memo untouched, null name left empty") << false << QString() << std::optional<QString>();
        QTest::newRow("memo edited, null name typed")
            << true << QStringLiteral("山田") << std::optional<QString>(QStringLiteral("山田"));
    }
    void memberUpdateFromPropertiesKeepsPlaceNullNamesAndAnUntouchedMemo()
    {
        QFETCH(bool, memoChanged);
        QFETCH(QString, lastName);
        QFETCH(std::optional<QString>, storedLastName);
        TestDirectory directory;
        const int parent = directory.addGroup(0, QStringLiteral("総務部"));
        MemberRecord before;
        before.parentId = parent;
        before.name = QStringLiteral("鈴木");
        before.firstName = QStringLiteral("太郎");
        before.memo = QStringLiteral("ビューアの\r\nメモ");
        before.dateWritingMemo = QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5));
        before.sortNumber = 7;
        const int id = directory.addMember(before);
        MemberProperties typed = typedMember();
        typed.lastName = lastName;
        typed.lastNameWasNull = true;
        typed.firstName = QString();
        typed.firstNameWasNull = false;
        typed.memoChanged = memoChanged;
        {
            DirectoryStore store(directory.databasePath());
            QVERIFY(updateMemberFromProperties(store, id, typed, SaveTime));
        }
        const MemberRecord member = *DirectoryStore(directory.databasePath()).findMember(id);
        QCOMPARE(member.parentId, parent);
        QCOMPARE(member.sortNumber, 7);
        compareTypedFields(member, typed);
        QCOMPARE(member.lastName, storedLastName);
        // A name that was not null is emptied, not nulled.
        QCOMPARE(member.firstName, std::optional<QString>(QStringLiteral("")));
        if (memoChanged) {
            QCOMPARE(member.memo, std::optional<QString>(QStringLiteral("一行目\r\n二行目")));
            QCOMPARE(member.dateWritingMemo, SaveTime);
        } else {
            QCOMPARE(member.memo, before.memo);
            QCOMPARE(member.dateWritingMemo, before.dateWritingMemo);
        }
    }

    void updateOfAVanishedMemberWritesNothing()
    {
        TestDirectory directory;
        const int other = directory.addMember(0, QStringLiteral("他人"));
        MemberProperties typed = typedMember();
        typed.memoChanged = true;
        DirectoryStore store(directory.databasePath());
        QVERIFY(!updateMemberFromProperties(store, other + 1, typed, SaveTime));
        QCOMPARE(count(directory, QStringLiteral("SELECT COUNT(*) FROM tblMember")), 1);
        QCOMPARE(text(directory, QStringLiteral("SELECT Name FROM tblMember")), QStringLiteral("他人"));
        QVERIFY(directory.queryValue(QStringLiteral("SELECT DateWritingMemo FROM tblMember")).isNull());
    }

    void sortTablesNameTheKindsAndNothingElse_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<std::optional<RowKind>>("kind");
        QTest::newRow("members") << QStringLiteral("tblMember") << std::optional<RowKind>(RowKind::Member);
        QTest::newRow("groups") << QStringLiteral("tblGroup") << std::optional<RowKind>(RowKind::Group);
        QTest::newRow("other case") << QStringLiteral("TBLMEMBER") << std::optional<RowKind>();
        QTest::newRow("empty") << QString() << std::optional<RowKind>();
    }
    void sortTablesNameTheKindsAndNothingElse()
    {
        QFETCH(QString, table);
        QFETCH(std::optional<RowKind>, kind);
        QCOMPARE(sortedKindOfTable(table), kind);
    }

    void renumberingStoresTheGivenOrderFromZero()
    {
        TestDirectory directory;
        const int parent = directory.addGroup(0, QStringLiteral("総務部"));
        const int a = directory.addMember(parent, QStringLiteral("A"), QString(), 1);
        const int b = directory.addMember(parent, QStringLiteral("B"), QString(), 1);
        const int c = directory.addMember(parent, QStringLiteral("C"), QString(), 3);
        const int group = directory.addGroup(parent, QStringLiteral("課"), 4);
        {
            DirectoryStore store(directory.databasePath());
            QCOMPARE(idsOf(sortEntriesUnder(store, RowKind::Member, parent)), QList<int>({a, b, c}));
            QCOMPARE(sortEntriesUnder(store, RowKind::Member, parent).first().name, QStringLiteral("A"));
            QCOMPARE(idsOf(sortEntriesUnder(store, RowKind::Group, parent)), QList<int>{group});
            QVERIFY(renumberRows(store, RowKind::Member, parent, {c, a, b}));
        }
        QCOMPARE(sortNumbersOf(directory, QStringLiteral("tblMember"), {c, a, b}), QList<int>({0, 1, 2}));
        QCOMPARE(sortNumbersOf(directory, QStringLiteral("tblGroup"), {group}), QList<int>{4});
        DirectoryStore store(directory.databasePath());
        QCOMPARE(idsOf(sortEntriesUnder(store, RowKind::Member, parent)), QList<int>({c, a, b}));
    }

    void renumberingEndsAtARowThatIsGoneOrHasMoved_data()
    {
        QTest::addColumn<bool>("deleted");
        QTest::newRow("deleted meanwhile") << true;
        QTest::newRow("moved to another group meanwhile") << false;
    }
    void renumberingEndsAtARowThatIsGoneOrHasMoved()
    {
        QFETCH(bool, deleted);
        TestDirectory directory;
        const int parent = directory.addGroup(0, QStringLiteral("総務部"));
        const int a = directory.addGroup(parent, QStringLiteral("A"), 5);
        const int b = directory.addGroup(parent, QStringLiteral("B"), 6);
        const int c = directory.addGroup(parent, QStringLiteral("C"), 7);
        if (deleted)
            directory.execute(QStringLiteral("DELETE FROM tblGroup WHERE ID=%1").arg(b));
        else
            directory.execute(QStringLiteral("UPDATE tblGroup SET ParentID=0 WHERE ID=%1").arg(b));
        {
            DirectoryStore store(directory.databasePath());
            QVERIFY(!renumberRows(store, RowKind::Group, parent, {a, b, c}));
        }
        QCOMPARE(sortNumbersOf(directory, QStringLiteral("tblGroup"), {a, c}), QList<int>({0, 7}));
        if (!deleted)
            QCOMPARE(sortNumbersOf(directory, QStringLiteral("tblGroup"), {b}), QList<int>{6});
    }

    void aLockedFileRenumbersNothing()
    {
        TestDirectory directory;
        const int a = directory.addMember(0, QStringLiteral("A"), QString(), 1);
        const int b = directory.addMember(0, QStringLiteral("B"), QString(), 2);
        {
            DatabaseLock held(directory.databasePath(), DatabaseLock::Kind::Writer);
            DirectoryStore store(directory.databasePath());
            QVERIFY_THROWS_EXCEPTION(DatabaseError, renumberRows(store, RowKind::Member, 0, {b, a}));
        }
        QCOMPARE(sortNumbersOf(directory, QStringLiteral("tblMember"), {a, b}), QList<int>({1, 2}));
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
        QCOMPARE(count(directory,
                       QStringLiteral("SELECT COUNT(*) FROM tblMember WHERE ParentID IN (0, %1)").arg(sibling)),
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
        if (!DatabaseLock::holdsUp(directory.databasePath(), lock))
            QSKIP("a server's readers hold up no one");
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
