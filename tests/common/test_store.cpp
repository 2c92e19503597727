#include "common/core/DirectoryStore.h"
#include "common/core/Keys.h"
#include "common/core/Location.h"
#include "common/core/MemberSearchPages.h"
#include "tests/support/TestDirectory.h"
#include "tests/support/StoreTestAccess.h"
#include "common/core/UnicodeLike.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

namespace {

QByteArray fingerprint(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

QStringList namesOf(const QList<GroupRecord> &groups)
{
    QStringList names;
    for (const GroupRecord &group : groups)
        names << group.name;
    return names;
}

QStringList namesOf(const QList<MemberRecord> &members)
{
    QStringList names;
    for (const MemberRecord &member : members)
        names << member.name;
    return names;
}

QStringList namesOf(const QList<MemberSearchHit> &hits)
{
    QStringList names;
    for (const MemberSearchHit &hit : hits)
        names << hit.groupName + QStringLiteral("/") + hit.name;
    return names;
}

DatabaseError::Kind openFailure(const QString &path)
{
    try {
        DirectoryStore store(path);
    } catch (const DatabaseError &error) {
        return error.kind();
    }
    return DatabaseError::Kind::Failed;
}

// A menu row's memo date as the other reads give it.
QDateTime menuDate(const MenuMemberRow &row)
{
    if (row.writtenDate.isValid())
        return QDateTime(row.writtenDate, row.writtenTime);
    return dateFromStored(QVariant(row.dateWritingMemo));
}

} // namespace

class StoreTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { DirectoryStore::setBusyTimeoutMsForTesting(200); }

    void rowsComeInSortOrderWithEqualNumbersSideBySide()
    {
        TestDirectory directory;
        directory.addGroup(0, QStringLiteral("三"), 3);
        directory.addGroup(0, QStringLiteral("一"), 1);
        directory.addGroup(0, QStringLiteral("二a"), 2);
        directory.addGroup(0, QStringLiteral("二b"), 2);
        directory.addMember(0, QStringLiteral("m2"), QString(), 2);
        directory.addMember(0, QStringLiteral("m1"), QString(), 1);
        DirectoryStore store(directory.databasePath());
        QCOMPARE(namesOf(store.groupsUnder(0)), QStringList({QStringLiteral("一"), QStringLiteral("二a"),
                                                             QStringLiteral("二b"), QStringLiteral("三")}));
        QCOMPARE(namesOf(store.membersUnder(0)), QStringList({QStringLiteral("m1"), QStringLiteral("m2")}));
        QCOMPARE(store.countGroupsUnder(0), 4);
        QCOMPARE(store.countMembersUnder(0), 2);
        QCOMPARE(store.countMembersUnder(99), 0);
    }

    void groupAndMemberMayShareAnIdAndKeysTellThemApart()
    {
        TestDirectory directory;
        const int group = directory.addGroup(0, QStringLiteral("総務部"));
        const int member = directory.addMember(0, QStringLiteral("山田"));
        QCOMPARE(group, member);
        QCOMPARE(keys::groupKey(group), QStringLiteral("1G"));
        QCOMPARE(keys::memberKey(member), QStringLiteral("1M"));
        QCOMPARE(keys::idOfKey(QStringLiteral("12G")), 12);
        QCOMPARE(keys::idOfKey(keys::RootGroupKey), 0);
        QVERIFY(keys::isGroupKey(keys::RootGroupKey));
    }

    void keysReadAsThirtyTwoBitIntegers_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("id");
        QTest::newRow("group") << QStringLiteral("12G") << 12;
        QTest::newRow("member") << QStringLiteral("7M") << 7;
        QTest::newRow("root") << keys::RootGroupKey << 0;
        QTest::newRow("largest") << QStringLiteral("2147483647G") << 2147483647;
        QTest::newRow("beyond 32 bits") << QStringLiteral("99999999999G") << 0;
        QTest::newRow("far beyond 64 bits") << QStringLiteral("999999999999999999999999M") << 0;
        QTest::newRow("suffix alone") << QStringLiteral("G") << 0;
        QTest::newRow("empty") << QString() << 0;
        QTest::newRow("not a number") << QStringLiteral("abcG") << 0;
    }
    void keysReadAsThirtyTwoBitIntegers()
    {
        QFETCH(QString, key);
        QFETCH(int, id);
        QCOMPARE(keys::idOfKey(key), id);
    }

    void idsAreNeverZeroAndNeverReused()
    {
        TestDirectory directory;
        const int first = directory.addGroup(0, QStringLiteral("a"));
        const int second = directory.addGroup(0, QStringLiteral("b"));
        QVERIFY(first > 0);
        {
            DirectoryStore store(directory.databasePath());
            QVERIFY(store.deleteGroup(second));
            QVERIFY(!store.deleteGroup(second));
        }
        QVERIFY(directory.addGroup(0, QStringLiteral("c")) > second);
    }

    void emptyGroupTableLeavesRootMembersReachable()
    {
        TestDirectory directory;
        directory.addMember(0, QStringLiteral("受付"));
        DirectoryStore store(directory.databasePath());
        QVERIFY(store.isGroupTableEmpty());
        QCOMPARE(store.membersUnder(0).size(), 1);
    }

    void groupOutlinesComeByParentThenSortOrder()
    {
        TestDirectory directory;
        const int second = directory.addGroup(0, QStringLiteral("二"), 2);
        const int first = directory.addGroup(0, QStringLiteral("一"), 1);
        const int child = directory.addGroup(second, QStringLiteral("子"), 1);
        directory.execute(QStringLiteral("INSERT INTO tblGroup (ParentID, Name, SortNumber) VALUES (0, NULL, 1)"));
        DirectoryStore store(directory.databasePath());
        QStringList outlines;
        for (const GroupOutline &group : store.groupOutlines())
            outlines << QStringLiteral("%1>%2:%3").arg(group.parentId).arg(group.id).arg(group.name);
        QCOMPARE(outlines, QStringList({QStringLiteral("0>%1:一").arg(first), QStringLiteral("0>%1:").arg(child + 1),
                                        QStringLiteral("0>%1:二").arg(second),
                                        QStringLiteral("%1>%2:子").arg(second).arg(child)}));
    }

    void placedRowsComeByPlaceEachGroupBeforeItsMembersInSortOrder()
    {
        TestDirectory directory;
        const int first = directory.addGroup(0, QStringLiteral("一"), 2);
        const int second = directory.addGroup(0, QStringLiteral("二"), 1);
        const int lost = directory.addGroup(0, QStringLiteral("外"), 3);
        directory.addMember(first, QStringLiteral("後"), QStringLiteral("2"), 2);
        directory.addMember(first, QStringLiteral("先"), QStringLiteral("1"), 1);
        directory.addMember(second, QStringLiteral("二の人"), QStringLiteral("3"), 1);
        directory.addMember(lost, QStringLiteral("外の人"), QStringLiteral("4"), 1);
        directory.addMember(0, QStringLiteral("受付"), QStringLiteral("100"), 1);
        directory.addMember(77, QStringLiteral("迷子"), QStringLiteral("5"), 1);
        directory.execute(QStringLiteral("UPDATE tblGroup SET FaxNumber='99' WHERE ID=%1").arg(second));
        DirectoryStore store(directory.databasePath());
        // The places put the first group after the second; the third has none.
        const QHash<int, int> places{{0, 0}, {second, 1}, {first, 2}};
        QStringList rows;
        store.forEachPlacedRow(places, [&rows](const PlacedRow &row) {
            rows << QStringLiteral("%1%2 %3|%4|%5")
                        .arg(row.place)
                        .arg(row.kind == RowKind::Group ? QStringLiteral("G") : QStringLiteral("M"))
                        .arg(row.name.toString(), row.phoneNumber.toString(), row.faxNumber.toString());
        });
        QCOMPARE(rows, QStringList({QStringLiteral("0M 受付|100|"), QStringLiteral("1G 二||99"),
                                    QStringLiteral("1M 二の人|3|"), QStringLiteral("2G 一||"),
                                    QStringLiteral("2M 先|1|"), QStringLiteral("2M 後|2|")}));
    }

    void placedRowsReadOtherStoredValuesAsTheOtherReadsDo()
    {
        // Values of other types in text fields: a file's own way of storing.
        KOBARU_FILE_ONLY();
        TestDirectory directory;
        directory.execute(QStringLiteral("INSERT INTO tblGroup (ID, ParentID, Name, PhoneNumber, FaxNumber) "
                                         "VALUES (7, 0, 12345, NULL, 1.5)"));
        directory.execute(QStringLiteral("INSERT INTO tblMember (ParentID, Name, PhoneNumber) VALUES (7, X'41', '')"));
        directory.execute(QStringLiteral("INSERT INTO tblMember (ParentID, Name) VALUES ('7', 'text parent')"));
        DirectoryStore store(directory.databasePath());
        QStringList rows;
        store.forEachPlacedRow({{0, 0}, {7, 1}}, [&rows](const PlacedRow &row) {
            rows << QStringLiteral("%1|%2|%3").arg(row.name.toString(), row.phoneNumber.toString(),
                                                   row.faxNumber.toString());
        });
        QCOMPARE(rows, QStringList({QStringLiteral("12345||1.5"), QStringLiteral("A||"),
                                    QStringLiteral("text parent||")}));
    }

    // The menu's reads go round the Qt SQL driver; text that is not UTF-8,
    // or is unusual UTF-8, must still read as the driver reads it.
    void menuReadsGiveTextAsTheOtherReads_data()
    {
        QTest::addColumn<QByteArray>("hex");
        QTest::newRow("Japanese") << QByteArray("E5B1B1E794B0");
        QTest::newRow("byte order mark first") << QByteArray("EFBBBF3230");
        QTest::newRow("replacement character stored") << QByteArray("EFBFBD");
        QTest::newRow("four bytes") << QByteArray("F09F939E");
        QTest::newRow("lone continuation byte") << QByteArray("3280");
        QTest::newRow("cut short") << QByteArray("32E381");
        QTest::newRow("overlong slash") << QByteArray("C0AF");
        QTest::newRow("encoded surrogate") << QByteArray("EDA080");
        QTest::newRow("beyond U+10FFFF") << QByteArray("F4908080");
        QTest::newRow("Latin-1 byte") << QByteArray("E9");
        QTest::newRow("null inside") << QByteArray("410042");
    }
    void menuReadsGiveTextAsTheOtherReads()
    {
        QFETCH(QByteArray, hex);
        if (testBackend() == TestBackend::Server)
            QSKIP("bytes that are not UTF-8 are stored in files only");
        TestDirectory directory;
        const int group = directory.addGroup(0, QStringLiteral("総務部"));
        const int subgroup = directory.addGroup(group, QStringLiteral("課"));
        directory.addMember(group, QStringLiteral("佐藤"), QStringLiteral("200"), 1);
        const QString text = QStringLiteral("CAST(X'%1' AS TEXT)").arg(QString::fromLatin1(hex));
        directory.execute(QStringLiteral("UPDATE tblMember SET Name=%1, PhoneNumber=%1, Memo=%1, DateWritingMemo=%1")
                              .arg(text));
        directory.execute(QStringLiteral("UPDATE tblGroup SET Name=%1, PhoneNumber=%1, FaxNumber=%1").arg(text));
        DirectoryStore store(directory.databasePath());
        const QList<MemberRecord> full = store.membersUnder(group);
        const QList<MenuMemberRow> shown = store.menuMembersUnder(group);
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().name, full.first().name);
        QCOMPARE(shown.first().phoneNumber, full.first().phoneNumber);
        QCOMPARE(shown.first().hasMemo, !full.first().memoText().isEmpty());
        QCOMPARE(menuDate(shown.first()), full.first().dateWritingMemo);
        const std::optional<GroupRecord> found = store.findGroup(group);
        const std::optional<GroupRecord> menuFound = store.menuGroup(group);
        QVERIFY(found && menuFound);
        QCOMPARE(menuFound->name, found->name);
        QCOMPARE(menuFound->phoneNumber, found->phoneNumber);
        QCOMPARE(menuFound->faxNumber, found->faxNumber);
        const QList<GroupRecord> groups = store.groupsUnder(group);
        const QList<GroupRecord> menuGroups = store.menuGroupsUnder(group);
        QCOMPARE(menuGroups.size(), 1);
        QCOMPARE(menuGroups.first().id, subgroup);
        QCOMPARE(menuGroups.first().name, groups.first().name);
        QVERIFY(!store.menuGroup(subgroup + 100));
    }

    void menuMembersAreTheMembersWithTheFieldsAMenuShows()
    {
        TestDirectory directory;
        const int group = directory.addGroup(0, QStringLiteral("総務部"));
        directory.addMember(group, QStringLiteral("佐藤"), QStringLiteral("200"), 2);
        const int earlier = directory.addMember(group, QStringLiteral("山田"), QStringLiteral("100"), 1);
        directory.execute(
            QStringLiteral("UPDATE tblMember SET Memo='メモ', DateWritingMemo='2026-12-20T09:05:00' WHERE ID=%1")
                .arg(earlier));
        DirectoryStore store(directory.databasePath());
        const QList<MemberRecord> full = store.membersUnder(group);
        const QList<MenuMemberRow> shown = store.menuMembersUnder(group);
        QCOMPARE(shown.size(), full.size());
        for (qsizetype i = 0; i < full.size(); ++i) {
            QCOMPARE(shown.at(i).id, full.at(i).id);
            QCOMPARE(shown.at(i).name, full.at(i).name);
            QCOMPARE(shown.at(i).phoneNumber, full.at(i).phoneNumber);
            QCOMPARE(shown.at(i).hasMemo, !full.at(i).memoText().isEmpty());
            QCOMPARE(menuDate(shown.at(i)), full.at(i).dateWritingMemo);
        }
    }

    void groupContentsAreItsMembersThenItsSubgroupsInSortOrder()
    {
        TestDirectory directory;
        const int group = directory.addGroup(0, QStringLiteral("総務部"));
        const int later = directory.addMember(group, QStringLiteral("佐藤"), QStringLiteral("200"), 2);
        const int earlier = directory.addMember(group, QStringLiteral("山田"), QStringLiteral("100"), 1);
        directory.execute(QStringLiteral("UPDATE tblMember SET Memo='一行目\r\n二行目' WHERE ID=%1").arg(earlier));
        const int subgroup = directory.addGroup(group, QStringLiteral("人事課"), 1);
        directory.addMember(subgroup, QStringLiteral("孫"));
        directory.addMember(0, QStringLiteral("受付"));
        DirectoryStore store(directory.databasePath());
        QStringList rows;
        store.forEachContentsRow(group, [&rows](const ContentsRow &row) {
            rows << QStringLiteral("%1%2 %3|%4|%5|%6")
                        .arg(row.id)
                        .arg(row.kind == RowKind::Member ? QStringLiteral("M") : QStringLiteral("G"))
                        .arg(row.name, row.phoneNumber, row.memo)
                        .arg(row.memo.isNull() ? QStringLiteral("null") : QStringLiteral("set"));
        });
        QCOMPARE(rows, QStringList({QStringLiteral("%1M 山田|100|一行目\r\n二行目|set").arg(earlier),
                                    QStringLiteral("%1M 佐藤|200||null").arg(later),
                                    QStringLiteral("%1G 人事課|||null").arg(subgroup)}));
    }

    void contentsReadFailingAtTheSubgroupsHasVisitedTheMembersFirst()
    {
        TestDirectory directory;
        const int group = directory.addGroup(0, QStringLiteral("壊れ"));
        directory.addGroup(group, QStringLiteral("子"));
        const int member = directory.addMember(group, QStringLiteral("山田"));
        // Sorting the subgroups of the group overflows.
        directory.execute(QStringLiteral("ALTER TABLE tblGroup RENAME TO tblGroupRows"));
        directory.execute(
            QStringLiteral(
                "CREATE VIEW tblGroup AS SELECT ID, ParentID, PersonalID, Name, PhoneNumber, FaxNumber, "
                "CASE WHEN ParentID=%1 THEN abs(-9223372036854775807 - 1) ELSE SortNumber END AS SortNumber, "
                "MemberSort FROM tblGroupRows")
                .arg(group));
        DirectoryStore store(directory.databasePath());
        QList<int> visited;
        bool failed = false;
        try {
            store.forEachContentsRow(group, [&visited](const ContentsRow &row) { visited << row.id; });
        } catch (const DatabaseError &) {
            failed = true;
        }
        QVERIFY(failed);
        QCOMPARE(visited, QList<int>({member}));
    }

    void fieldsReadBackExactlyWithNullsKept()
    {
        TestDirectory directory;
        MemberRecord member;
        member.parentId = 0;
        member.name = QStringLiteral("山田 太郎");
        member.phoneNumber = QStringLiteral("1234");
        member.memo = QStringLiteral("一行目\r\n二行目");
        member.dateWritingMemo = QDateTime(QDate(2026, 12, 24), QTime(9, 5, 0));
        member.sortNumber = 40000;
        const int id = directory.addMember(member);
        directory.execute(QStringLiteral("INSERT INTO tblMember (ParentID, Name) VALUES (0, 'import')"));

        DirectoryStore store(directory.databasePath());
        const auto read = store.findMember(id);
        QVERIFY(read);
        QCOMPARE(read->memo, member.memo);
        QCOMPARE(read->dateWritingMemo, member.dateWritingMemo);
        QCOMPARE(read->sortNumber, 40000);
        QCOMPARE(read->lastName, std::nullopt);
        QVERIFY(read->personalId.isEmpty());
        const auto imported = store.findMember(id + 1);
        QVERIFY(imported);
        QCOMPARE(imported->memo, std::nullopt);
        QCOMPARE(imported->memoText(), QString());
        QVERIFY(!imported->dateWritingMemo.isValid());
        QVERIFY(!store.findMember(id + 5));
    }

    void updatesTouchOnlyExistingRows()
    {
        TestDirectory directory;
        const int id = directory.addGroup(0, QStringLiteral("旧"));
        DirectoryStore store(directory.databasePath());
        QVERIFY(store.setName(RowKind::Group, id, QStringLiteral("  ")));
        QCOMPARE(store.findGroup(id)->name, QStringLiteral("  "));
        QVERIFY(!store.setName(RowKind::Group, id + 1, QStringLiteral("x")));
        QVERIFY(store.setParentId(RowKind::Group, id, 7));
        QCOMPARE(store.findGroup(id)->parentId, 7);
        QCOMPARE(store.findGroup(id)->sortNumber, 0);
    }

    void propertyUpdatesKeepThePlaceAndTheMemo()
    {
        TestDirectory directory;
        const int group = directory.addGroup(0, QStringLiteral("営業部"), 3);
        MemberRecord member;
        member.parentId = group;
        member.name = QStringLiteral("山田");
        member.memo = QStringLiteral("viewer wrote this");
        member.dateWritingMemo = QDateTime(QDate(2026, 12, 20), QTime(8, 0));
        member.sortNumber = 5;
        const int id = directory.addMember(member);
        DirectoryStore store(directory.databasePath());

        MemberRecord edited;
        edited.id = id;
        edited.name = QStringLiteral("山田 太郎");
        edited.phoneNumber = QStringLiteral("1234");
        edited.memo = QStringLiteral("stale copy");
        QVERIFY(store.updateMember(edited));
        const MemberRecord read = *store.findMember(id);
        QCOMPARE(read.name, edited.name);
        QCOMPARE(read.phoneNumber, edited.phoneNumber);
        QCOMPARE(read.lastName, std::nullopt);
        QCOMPARE(read.parentId, group);
        QCOMPARE(read.sortNumber, 5);
        QCOMPARE(read.memo, member.memo);
        QCOMPARE(read.dateWritingMemo, member.dateWritingMemo);

        GroupRecord renamed = *store.findGroup(group);
        renamed.name = QStringLiteral("営業本部");
        renamed.parentId = 99;
        renamed.sortNumber = 0;
        QVERIFY(store.updateGroup(renamed));
        QCOMPARE(store.findGroup(group)->name, renamed.name);
        QCOMPARE(store.findGroup(group)->parentId, 0);
        QCOMPARE(store.findGroup(group)->sortNumber, 3);
        renamed.id = group + 1;
        QVERIFY(!store.updateGroup(renamed));
    }

    void searchIgnoresCaseBeyondAsciiAndListsRootMembersLast()
    {
        TestDirectory directory;
        const int sales = directory.addGroup(0, QStringLiteral("営業部"));
        directory.addMember(0, QStringLiteral("ＡＢＣ受付"));
        directory.addMember(sales, QStringLiteral("ａｂｃ商事"));
        directory.addMember(sales, QStringLiteral("O'Brien"));
        directory.addMember(sales, QStringLiteral("Иван"));
        directory.addMember(999, QStringLiteral("ａｂｃ迷子"));
        DirectoryStore store(directory.databasePath());
        QCOMPARE(namesOf(store.searchMembers(QStringLiteral("Ａｂｃ"))),
                 QStringList({QStringLiteral("営業部/ａｂｃ商事"), QStringLiteral("ﾏｲﾌﾞｯｸ/ＡＢＣ受付")}));
        QCOMPARE(namesOf(store.searchMembers(QStringLiteral("o'b"))), QStringList({QStringLiteral("営業部/O'Brien")}));
        QCOMPARE(namesOf(store.searchMembers(QStringLiteral("иВ"))), QStringList({QStringLiteral("営業部/Иван")}));
        QCOMPARE(store.searchMembers(QStringLiteral("営業")).size(), 0);
        QCOMPARE(store.searchMembers(QStringLiteral("_'")).size(), 1);
    }

    void searchListsGroupMembersByIdThenRootMembersBySortNumber()
    {
        TestDirectory directory;
        const int second = directory.addGroup(0, QStringLiteral("二課"), 2);
        const int first = directory.addGroup(0, QStringLiteral("一課"), 1);
        directory.addMember(second, QStringLiteral("田中"), QString(), 1);
        directory.addMember(0, QStringLiteral("田村"), QString(), 2);
        directory.addMember(first, QStringLiteral("山田"), QString(), 9);
        directory.addMember(0, QStringLiteral("吉田"), QString(), 1);
        directory.addMember(second, QStringLiteral("前田"), QString(), 0);
        DirectoryStore store(directory.databasePath());
        QCOMPARE(namesOf(store.searchMembers(QStringLiteral("田"))),
                 QStringList({QStringLiteral("二課/田中"), QStringLiteral("一課/山田"), QStringLiteral("二課/前田"),
                              QStringLiteral("ﾏｲﾌﾞｯｸ/吉田"), QStringLiteral("ﾏｲﾌﾞｯｸ/田村")}));
    }

    // A file's search reads the members in slices of IDs; the hits of every
    // slice, across gaps in the IDs and in a table another tool made without
    // a key on ID, are those of one pass, in the same order.
    void searchAcrossSlicesFindsEveryHitInOrder_data()
    {
        QTest::addColumn<bool>("idIsKey");
        QTest::newRow("the programs' table") << true;
        QTest::newRow("a table with no key on ID") << false;
    }
    void searchAcrossSlicesFindsEveryHitInOrder()
    {
        KOBARU_FILE_ONLY();
        QFETCH(bool, idIsKey);
        TestDirectory directory;
        const int first = directory.addGroup(0, QStringLiteral("一課"));
        const int second = directory.addGroup(0, QStringLiteral("二課"));
        const int members = 3 * DirectoryStore::SearchSliceMembers + 5;
        // Every third member in the second group, every seventh in the
        // root; the even ones match. IDs of a whole slice are missing.
        directory.execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                         "INSERT INTO tblMember (ID, ParentID, Name, SortNumber) "
                                         "SELECT i, CASE WHEN i % 7 = 0 THEN 0 WHEN i % 3 = 0 THEN %2 ELSE %3 END, "
                                         "CASE WHEN i % 2 = 0 THEN '田' || i ELSE '佐' || i END, %1 - i FROM n")
                              .arg(members)
                              .arg(second)
                              .arg(first));
        const int gapFrom = DirectoryStore::SearchSliceMembers / 2;
        const int gapTo = gapFrom + DirectoryStore::SearchSliceMembers + 10;
        directory.execute(QStringLiteral("DELETE FROM tblMember WHERE ID BETWEEN %1 AND %2").arg(gapFrom).arg(gapTo));
        if (!idIsKey)
            for (const QString &statement :
                 {QStringLiteral("CREATE TABLE Copied AS SELECT * FROM tblMember ORDER BY Name"),
                  QStringLiteral("DROP TABLE tblMember"), QStringLiteral("ALTER TABLE Copied RENAME TO tblMember")})
                directory.execute(statement);
        QStringList expected;
        QStringList root;
        for (int id = 1; id <= members; ++id) {
            if (id % 2 != 0 || (id >= gapFrom && id <= gapTo))
                continue;
            const QString name = QStringLiteral("田%1").arg(id);
            if (id % 7 == 0)
                root.prepend(QStringLiteral("ﾏｲﾌﾞｯｸ/") + name);
            else
                expected << (id % 3 == 0 ? QStringLiteral("二課/") : QStringLiteral("一課/")) + name;
        }
        DirectoryStore store(directory.databasePath(), DirectoryStore::Access::ReadOnly);
        QCOMPARE(namesOf(store.searchMembers(QStringLiteral("田"))), expected + root);
    }

    // The search windows read a search a page at a time; the pages put
    // together are the whole search, in its order, with the root's members
    // last or first, whatever the page size and on both stores.
    void searchPagesTogetherAreTheWholeSearch_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("number");
        QTest::addColumn<int>("rows");
        for (const int rows : {1, 4, 7, MemberSearchPages::PageRows}) {
            const QByteArray size = QByteArray::number(rows);
            QTest::newRow("one character, " + size) << QStringLiteral("田") << false << rows;
            QTest::newRow("two characters, " + size) << QStringLiteral("山田") << false << rows;
            QTest::newRow("three characters, " + size) << QStringLiteral("山田太") << false << rows;
            QTest::newRow("number, " + size) << QStringLiteral("2041") << true << rows;
        }
        QTest::newRow("no hit") << QStringLiteral("鈴木") << false << 3;
        QTest::newRow("a number of separators only") << QStringLiteral("--") << true << 3;
    }
    void searchPagesTogetherAreTheWholeSearch()
    {
        QFETCH(QString, key);
        QFETCH(bool, number);
        QFETCH(int, rows);
        TestDirectory directory;
        const int first = directory.addGroup(0, QStringLiteral("一課"));
        const int second = directory.addGroup(0, QStringLiteral("二課"));
        const QStringList names{QStringLiteral("山田太郎"), QStringLiteral("山田"), QStringLiteral("田"),
                                QStringLiteral("小山田太一"), QStringLiteral("佐藤")};
        const QStringList numbers{QStringLiteral("03-1234-2041"), QStringLiteral("内線 2041"), QString()};
        for (int i = 0; i < 40; ++i)
            directory.addMember(i % 4 == 0 ? 0 : (i % 3 ? first : second), names.at(i % names.size()),
                                numbers.at(i % numbers.size()), (i * 7) % 5);
        // A member whose group is gone is never found.
        directory.addMember(999, QStringLiteral("山田太郎"), QStringLiteral("2041"));
        const MemberSearchKind kind = number ? MemberSearchKind::ByNumber : MemberSearchKind::ByName;
        DirectoryStore store(directory.databasePath(), DirectoryStore::Access::ReadOnly);
        const QList<MemberSearchHit> whole = store.searchMembers(kind, key);
        QList<MemberSearchHit> rootFirst;
        for (const bool root : {true, false})
            for (const MemberSearchHit &hit : whole)
                if ((hit.parentId == keys::RootGroupID) == root)
                    rootFirst << hit;
        for (const RootMembersPlace place : {RootMembersPlace::Last, RootMembersPlace::First}) {
            MemberSearchPages pages(kind, key, place);
            QList<MemberSearchHit> listed;
            while (!pages.finished()) {
                const QList<MemberSearchHit> page = pages.next(store, rows);
                QVERIFY(page.size() == rows || pages.finished());
                listed << page;
            }
            QCOMPARE(pages.next(store, rows).size(), 0);
            const QStringList expected = namesOf(place == RootMembersPlace::Last ? whole : rootFirst);
            QCOMPARE(namesOf(listed), expected);
        }
        QCOMPARE(whole.isEmpty(), key == QStringLiteral("鈴木") || key == QStringLiteral("--"));
    }

    // Each page is a read of its own: one that comes after changes goes on
    // after the last member listed, lists none twice and passes over those
    // deleted meanwhile.
    void searchPagesGoOnAfterChangesBetweenThem()
    {
        TestDirectory directory;
        const int group = directory.addGroup(0, QStringLiteral("一課"));
        QList<int> ids;
        for (int i = 0; i < 6; ++i)
            ids << directory.addMember(group, QStringLiteral("田中%1").arg(i));
        MemberSearchPages pages(MemberSearchKind::ByName, QStringLiteral("田中"));
        {
            DirectoryStore store(directory.databasePath(), DirectoryStore::Access::ReadOnly);
            QCOMPARE(namesOf(pages.next(store, 2)),
                     QStringList({QStringLiteral("一課/田中0"), QStringLiteral("一課/田中1")}));
        }
        {
            DirectoryStore store(directory.databasePath());
            QVERIFY(store.deleteMember(ids.at(2)));
            MemberRecord renamed = *store.findMember(ids.at(0));
            renamed.name = QStringLiteral("田中ゼロ");
            QVERIFY(store.updateMember(renamed));
        }
        DirectoryStore store(directory.databasePath(), DirectoryStore::Access::ReadOnly);
        QCOMPARE(namesOf(pages.next(store, 10)),
                 QStringList(
                     {QStringLiteral("一課/田中3"), QStringLiteral("一課/田中4"), QStringLiteral("一課/田中5")}));
        QVERIFY(pages.finished());
    }

    void likePatternsKeepTheirMeaning_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<bool>("matches");
        QTest::newRow("contains") << QStringLiteral("Tanaka") << QStringLiteral("%NAK%") << true;
        QTest::newRow("greek") << QStringLiteral("ΑΘΗΝΑ") << QStringLiteral("%θην%") << true;
        QTest::newRow("underscore") << QStringLiteral("abc") << QStringLiteral("a_c") << true;
        QTest::newRow("underscore needs one") << QStringLiteral("ac") << QStringLiteral("a_c") << false;
        QTest::newRow("anchored") << QStringLiteral("xabc") << QStringLiteral("abc%") << false;
        QTest::newRow("percent in middle") << QStringLiteral("a--b--c") << QStringLiteral("a%c") << true;
        QTest::newRow("empty pattern") << QStringLiteral("") << QStringLiteral("") << true;
        QTest::newRow("underscore takes a character beyond the BMP")
            << QStringLiteral("𠮷田") << QStringLiteral("_田") << true;
        QTest::newRow("one underscore is one character") << QStringLiteral("𠮷田") << QStringLiteral("__田") << false;
        QTest::newRow("full-width case") << QStringLiteral("ＡＢＣ商事") << QStringLiteral("%ａｂ_%") << true;
    }
    void likePatternsKeepTheirMeaning()
    {
        QFETCH(QString, text);
        QFETCH(QString, pattern);
        QFETCH(bool, matches);
        QCOMPARE(matchesLikePattern(text, pattern), matches);
    }

    void likeEscapeKeepsItsMeaning_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<bool>("matches");
        QTest::newRow("escaped percent") << QStringLiteral("100%") << QStringLiteral("100!%") << true;
        QTest::newRow("escaped percent is literal") << QStringLiteral("1000") << QStringLiteral("100!%") << false;
        QTest::newRow("escaped underscore") << QStringLiteral("a_b") << QStringLiteral("%!_%") << true;
        QTest::newRow("escape at the end matches nothing") << QStringLiteral("a!") << QStringLiteral("a!") << false;
    }
    void likeEscapeKeepsItsMeaning()
    {
        QFETCH(QString, text);
        QFETCH(QString, pattern);
        QFETCH(bool, matches);
        QCOMPARE(matchesLikePattern(text, pattern, u'!'), matches);
        // The same through SQLite, where the function replaces LIKE (the
        // server's own LIKE is not ours, and the search gives it no escape).
        if (testBackend() == TestBackend::Server)
            return;
        TestDirectory directory;
        directory.addMember(0, text);
        DirectoryStore store(directory.databasePath());
        QSqlQuery &query = StoreTestAccess::run(
            store, QStringLiteral("SELECT COUNT(*) FROM tblMember WHERE Name LIKE ? ESCAPE '!'"), {pattern});
        QVERIFY(query.next());
        QCOMPARE(query.value(0).toInt(), matches ? 1 : 0);
        query.finish();
    }

    void searchKeepsSqlitesPatternCharacters_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QStringList>("hits");
        QTest::newRow("underscore is any one character")
            << QStringLiteral("山_") << QStringList({QStringLiteral("総務部/山田"), QStringLiteral("ﾏｲﾌﾞｯｸ/山𠮷口")});
        QTest::newRow("underscore takes a character beyond the BMP")
            << QStringLiteral("山_口") << QStringList({QStringLiteral("ﾏｲﾌﾞｯｸ/山𠮷口")});
        QTest::newRow("percent is any run")
            << QStringLiteral("山%口") << QStringList({QStringLiteral("ﾏｲﾌﾞｯｸ/山𠮷口")});
        QTest::newRow("full-width letters ignore case")
            << QStringLiteral("ａｂｃ") << QStringList({QStringLiteral("総務部/ＡＢＣ商事")});
        QTest::newRow("backslash is a character like any other")
            << QStringLiteral("業\\課") << QStringList({QStringLiteral("総務部/営業\\課")});
        QTest::newRow("backslash does not escape the percent")
            << QStringLiteral("\\%課") << QStringList({QStringLiteral("総務部/営業\\課")});
    }
    void searchKeepsSqlitesPatternCharacters()
    {
        QFETCH(QString, key);
        QFETCH(QStringList, hits);
        TestDirectory directory;
        const int group = directory.addGroup(0, QStringLiteral("総務部"));
        directory.addMember(group, QStringLiteral("山田"));
        directory.addMember(group, QStringLiteral("ＡＢＣ商事"));
        directory.addMember(group, QStringLiteral("営業\\課"));
        directory.addMember(0, QStringLiteral("山𠮷口"));
        DirectoryStore store(directory.databasePath());
        QCOMPARE(namesOf(store.searchMembers(key)), hits);
    }

    void searchIndexesGiveTheSameHitsAsScans_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("number");
        QTest::newRow("one character") << QStringLiteral("田") << false;
        QTest::newRow("two characters") << QStringLiteral("山田") << false;
        QTest::newRow("three characters") << QStringLiteral("山田太") << false;
        QTest::newRow("within a name") << QStringLiteral("田太郎") << false;
        QTest::newRow("half-width katakana") << QStringLiteral("ﾔﾏﾀﾞ") << false;
        QTest::newRow("half-width katakana, two") << QStringLiteral("ﾀﾞ") << false;
        QTest::newRow("ASCII, two, of another case") << QStringLiteral("tA") << false;
        QTest::newRow("full-width, one, of another case") << QStringLiteral("ｂ") << false;
        QTest::newRow("outside the BMP, one") << QStringLiteral("𠮷") << false;
        QTest::newRow("outside the BMP, two") << QStringLiteral("𠮷口") << false;
        QTest::newRow("a blank and a letter") << QStringLiteral(" t") << false;
        QTest::newRow("backslash") << QStringLiteral("\\") << false;
        QTest::newRow("no hit, two") << QStringLiteral("鈴木") << false;
        QTest::newRow("ASCII of another case") << QStringLiteral("yamada") << false;
        QTest::newRow("ASCII across words") << QStringLiteral("a t") << false;
        QTest::newRow("full-width of another case") << QStringLiteral("ａｂｃ") << false;
        QTest::newRow("full-width against ASCII") << QStringLiteral("ＡＢＣ") << false;
        QTest::newRow("underscore") << QStringLiteral("山_太") << false;
        QTest::newRow("percent") << QStringLiteral("山%郎") << false;
        QTest::newRow("no hit") << QStringLiteral("鈴木一") << false;
        QTest::newRow("number, one digit") << QStringLiteral("7") << true;
        QTest::newRow("number, two digits") << QStringLiteral("03") << true;
        QTest::newRow("number, four digits") << QStringLiteral("2041") << true;
        QTest::newRow("number across separators") << QStringLiteral("1234-20") << true;
        QTest::newRow("number in full-width digits") << QStringLiteral("２０４１") << true;
        QTest::newRow("number with a percent") << QStringLiteral("1%2") << true;
        QTest::newRow("number with an underscore") << QStringLiteral("x_1") << true;
        QTest::newRow("number with a backslash") << QStringLiteral("\\12") << true;
    }
    void searchIndexesGiveTheSameHitsAsScans()
    {
        QFETCH(QString, key);
        QFETCH(bool, number);
        if (testBackend() != TestBackend::Server)
            QSKIP("a file has no search indexes");
        TestDirectory directory;
        const int group = directory.addGroup(0, QStringLiteral("総務部"));
        const QStringList names{QStringLiteral("山田太郎"),    QStringLiteral("山田"),
                                QStringLiteral("田"),          QStringLiteral("ﾔﾏﾀﾞ ﾀﾛｳ"),
                                QStringLiteral("Yamada Taro"), QStringLiteral("YAMADA"),
                                QStringLiteral("ＡＢＣ商事"),  QStringLiteral("abc"),
                                QStringLiteral("山本太郎"),    QStringLiteral("小山田太一"),
                                QStringLiteral("山𠮷口"),      QStringLiteral("営業\\課")};
        const QStringList numbers{QStringLiteral("03-1234-2041"),
                                  QStringLiteral("内線 2041"),
                                  QStringLiteral("（０３）１２３４"),
                                  QStringLiteral("1%2"),
                                  QStringLiteral("x_1"),
                                  QStringLiteral("\\12"),
                                  QStringLiteral("0120ー777"),
                                  QString()};
        for (int i = 0; i < 60; ++i)
            directory.addMember(i % 3 ? group : 0, names.at(i % names.size()), numbers.at(i % numbers.size()), i % 7);
        const auto search = [&] {
            DirectoryStore store(directory.databasePath());
            // The index is read even where a scan of so few rows is cheaper.
            StoreTestAccess::run(store, QStringLiteral("SELECT set_config('enable_seqscan', 'off', false), "
                                                       "set_config('enable_indexscan', 'off', false)"))
                .finish();
            const QList<MemberSearchHit> hits = number ? store.searchMembersByNumber(key) : store.searchMembers(key);
            StoreTestAccess::run(store, QStringLiteral("SELECT set_config('enable_seqscan', 'on', false), "
                                                       "set_config('enable_indexscan', 'on', false)"))
                .finish();
            QStringList found;
            for (const MemberSearchHit &hit : hits)
                found << QStringLiteral("%1/%2/%3").arg(hit.groupName).arg(hit.id).arg(hit.name);
            return found;
        };
        QVERIFY(directory
                    .queryValue(QStringLiteral("SELECT to_regclass('tblmember_nametrigram') IS NOT NULL AND "
                                               "to_regclass('tblmember_numbertrigram') IS NOT NULL AND "
                                               "to_regclass('tblmember_namepairs') IS NOT NULL"))
                    .toBool());
        const QStringList indexed = search();
        directory.execute(QStringLiteral("DROP INDEX tblMember_NameTrigram"));
        directory.execute(QStringLiteral("DROP INDEX tblMember_NumberTrigram"));
        directory.execute(QStringLiteral("DROP INDEX tblMember_NamePairs"));
        // A connection keeps the indexes it found there.
        DirectoryStore::closeIdleConnections();
        QCOMPARE(indexed, search());
        QCOMPARE(indexed.isEmpty(), key.startsWith(QStringLiteral("鈴木")));
    }

    void serverSessionsCompileNoPlans()
    {
        if (testBackend() != TestBackend::Server)
            QSKIP("a file has no plans to compile");
        TestDirectory directory;
        DirectoryStore store(directory.databasePath());
        QSqlQuery &setting = StoreTestAccess::run(store, QStringLiteral("SELECT current_setting('jit')"));
        QVERIFY(setting.next());
        QCOMPARE(setting.value(0).toString(), QStringLiteral("off"));
        setting.finish();
        // A page of the search reads without parallel workers, and leaves
        // the session's setting as it found it.
        const auto parallelWorkers = [&store] {
            QSqlQuery &query = StoreTestAccess::run(
                store, QStringLiteral("SELECT current_setting('max_parallel_workers_per_gather')"));
            const QString value = query.next() ? query.value(0).toString() : QString();
            query.finish();
            return value;
        };
        const QString before = parallelWorkers();
        QVERIFY(before != QStringLiteral("0"));
        store.searchGroupMembersPage(MemberSearchKind::ByName, QStringLiteral("田"), 0, 10);
        QCOMPARE(parallelWorkers(), before);
    }

    void searchIndexesServeTheirKeys_data()
    {
        QTest::addColumn<QString>("criterion");
        QTest::addColumn<QString>("index");
        QTest::newRow("name") << QStringLiteral("tblMember.Name ILIKE '%山田太%' ESCAPE ''")
                              << QStringLiteral("tblmember_nametrigram");
        QTest::newRow("name, two characters") << QStringLiteral("name_pairs(tblMember.Name) @> ARRAY[lower('山田')]")
                                              << QStringLiteral("tblmember_namepairs");
        QTest::newRow("name, one character") << QStringLiteral("name_pairs(tblMember.Name) @> ARRAY[lower('田')]")
                                             << QStringLiteral("tblmember_namepairs");
        QTest::newRow("number") << QStringLiteral("comparable_number(tblMember.PhoneNumber) LIKE '%2041%'")
                                << QStringLiteral("tblmember_numbertrigram");
    }
    void searchIndexesServeTheirKeys()
    {
        QFETCH(QString, criterion);
        QFETCH(QString, index);
        if (testBackend() != TestBackend::Server)
            QSKIP("a file has no search indexes");
        TestDirectory directory;
        const int group = directory.addGroup(0, QStringLiteral("総務部"));
        directory.execute(QStringLiteral("INSERT INTO tblMember (ParentID, Name, PhoneNumber, SortNumber) "
                                         "SELECT %1, '山田' || i, '03-1234-' || i, i FROM generate_series(1, 2000) i")
                              .arg(group));
        directory.execute(QStringLiteral("ANALYZE tblMember"));
        // The driver prepares every statement, which EXPLAIN cannot be.
        directory.execute(QStringLiteral("CREATE FUNCTION planOf(query TEXT) RETURNS SETOF TEXT LANGUAGE plpgsql "
                                         "AS $$ BEGIN RETURN QUERY EXECUTE 'EXPLAIN ' || query; END $$"));
        DirectoryStore store(directory.databasePath());
        // Neither a scan of the table nor one of its ID index in order, which
        // a table of this size makes cheaper, is open to the plan.
        StoreTestAccess::run(store, QStringLiteral("SELECT set_config('enable_seqscan', 'off', false), "
                                                   "set_config('enable_indexscan', 'off', false)"))
            .finish();
        QSqlQuery &plan = StoreTestAccess::run(
            store, QStringLiteral("SELECT planOf(?)"),
            {QStringLiteral("SELECT tblGroup.Name, tblMember.ID FROM tblGroup INNER JOIN tblMember "
                            "ON tblGroup.ID = tblMember.ParentID WHERE %1 ORDER BY tblMember.ID")
                 .arg(criterion)});
        QStringList lines;
        while (plan.next())
            lines << plan.value(0).toString();
        plan.finish();
        StoreTestAccess::run(store, QStringLiteral("SELECT set_config('enable_seqscan', 'on', false), "
                                                   "set_config('enable_indexscan', 'on', false)"))
            .finish();
        QVERIFY2(lines.join(u'\n').contains(index), qPrintable(lines.join(u'\n')));
    }

    void nestedWalksOfOneTableSeeEveryRow()
    {
        TestDirectory directory;
        for (const QString &name : {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}) {
            directory.addGroup(0, name);
            directory.addMember(0, name);
        }
        DirectoryStore store(directory.databasePath());
        QStringList pairs;
        store.forEachGroup([&](const GroupRecord &outer) {
            store.forEachGroup([&](const GroupRecord &inner) { pairs << outer.name + inner.name; });
        });
        QCOMPARE(pairs.size(), 9);
        int members = 0;
        store.forEachMember(
            [&](const MemberRecord &) { store.forEachMember([&](const MemberRecord &) { ++members; }); });
        QCOMPARE(members, 9);
    }

    void errorInsideATransactionRollsBackAndReleasesTheFile()
    {
        TestDirectory directory;
        const int kept = directory.addGroup(0, QStringLiteral("kept"));
        {
            DirectoryStore store(directory.databasePath());
            try {
                DirectoryStore::Transaction transaction(store);
                store.addGroup(GroupRecord{});
                // Reading, then a statement that fails: the ID is taken.
                QSqlQuery &reading = StoreTestAccess::run(store, QStringLiteral("SELECT ID FROM tblGroup"));
                QVERIFY(reading.next());
                StoreTestAccess::run(store, QStringLiteral("INSERT INTO tblGroup (ID, ParentID) VALUES (?, 0)"),
                                     {kept});
                QFAIL("the duplicate ID was accepted");
            } catch (const DatabaseError &) {
            }
            // The same connection can begin again, and so can another one.
            DirectoryStore::Transaction again(store);
            again.commit();
        }
        DirectoryStore other(directory.databasePath());
        DirectoryStore::Transaction transaction(other);
        transaction.commit();
        QCOMPARE(other.allGroups().size(), 1);
        QVERIFY(!QFileInfo::exists(directory.databasePath() + QStringLiteral("-journal")));
    }

    void connectionKeepsTheRollbackJournalAndFullSync_data()
    {
        QTest::addColumn<QString>("pragma");
        QTest::addColumn<QString>("value");
        QTest::newRow("journal") << QStringLiteral("journal_mode") << QStringLiteral("delete");
        QTest::newRow("synchronous full") << QStringLiteral("synchronous") << QStringLiteral("2");
    }
    void connectionKeepsTheRollbackJournalAndFullSync()
    {
        KOBARU_FILE_ONLY();
        QFETCH(QString, pragma);
        QFETCH(QString, value);
        TestDirectory directory;
        // A file the programs made, after a write.
        DirectoryStore store(directory.databasePath());
        store.addGroup(GroupRecord{});
        QSqlQuery &query = StoreTestAccess::run(store, QStringLiteral("PRAGMA ") + pragma);
        QVERIFY(query.next());
        QCOMPARE(query.value(0).toString().toLower(), value);
        query.finish();
    }

    void commitThatMeetsAReaderRollsBackAndLeavesNoJournal()
    {
        KOBARU_FILE_ONLY();
        TestDirectory directory;
        directory.addGroup(0, QStringLiteral("a"));
        const QString holderName = QStringLiteral("reader");
        {
            QSqlDatabase reader = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), holderName);
            reader.setDatabaseName(directory.databasePath());
            QVERIFY(reader.open());
            QSqlQuery reading(reader);
            QVERIFY(reading.exec(QStringLiteral("BEGIN")));
            QVERIFY(reading.exec(QStringLiteral("SELECT ID FROM tblGroup")));
            QVERIFY(reading.next());
            {
                DirectoryStore store(directory.databasePath());
                bool failed = false;
                try {
                    DirectoryStore::Transaction transaction(store);
                    store.addGroup(GroupRecord{});
                    transaction.commit();
                } catch (const DatabaseError &error) {
                    failed = error.kind() == DatabaseError::Kind::Locked;
                }
                QVERIFY(failed);
                // The store itself can read and begin again.
                QCOMPARE(store.allGroups().size(), 1);
            }
            reading.finish();
            QVERIFY(reading.exec(QStringLiteral("COMMIT")));
            reading = QSqlQuery();
            reader.close();
        }
        QSqlDatabase::removeDatabase(holderName);
        DirectoryStore store(directory.databasePath());
        QCOMPARE(store.allGroups().size(), 1);
        QVERIFY(!QFileInfo::exists(directory.databasePath() + QStringLiteral("-journal")));
    }

    void transactionRollsBackUnlessCommitted()
    {
        TestDirectory directory;
        const int id = directory.addGroup(0, QStringLiteral("a"));
        {
            DirectoryStore store(directory.databasePath());
            DirectoryStore::Transaction transaction(store);
            store.deleteGroup(id);
        }
        DirectoryStore store(directory.databasePath());
        QVERIFY(store.findGroup(id));
    }

    void badFilesAreRefusedAndLeftUntouched_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("kind");
        QTest::newRow("access file") << QByteArray("\x00\x01\x00\x00Standard Jet DB\x00", 20)
                                     << int(DatabaseError::Kind::NotDirectory);
        QTest::newRow("text file") << QByteArray("DatabaseFile=x\r\n") << int(DatabaseError::Kind::NotDirectory);
        QTest::newRow("empty file") << QByteArray() << int(DatabaseError::Kind::NotDirectory);
        QTest::newRow("sqlite header, garbage after")
            << QByteArray("SQLite format 3\0", 16) + QByteArray(4096, '\xAB') << int(DatabaseError::Kind::NotDirectory);
    }
    void badFilesAreRefusedAndLeftUntouched()
    {
        KOBARU_FILE_ONLY();
        QFETCH(QByteArray, content);
        QFETCH(int, kind);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("foreign.mdb"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        const QDateTime modified = QFileInfo(path).lastModified();
        const QByteArray before = fingerprint(path);

        QCOMPARE(int(openFailure(path)), kind);
        QCOMPARE(fingerprint(path), before);
        QCOMPARE(QFileInfo(path).lastModified(), modified);
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList({QStringLiteral("foreign.mdb")}));
    }

    void failedOpensLeaveNoConnectionOpen_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::newRow("missing") << QStringLiteral("missing");
        QTest::newRow("not sqlite") << QStringLiteral("text");
        QTest::newRow("sqlite without the tables") << QStringLiteral("other");
        QTest::newRow("locked") << QStringLiteral("locked");
    }
    void failedOpensLeaveNoConnectionOpen()
    {
        KOBARU_FILE_ONLY();
        QFETCH(QString, fixture);
        TestDirectory directory;
        QString path = directory.databasePath();
        const QString holderName = QStringLiteral("holder");
        if (fixture == QStringLiteral("missing")) {
            path = directory.filePath(QStringLiteral("none.mdb"));
        } else if (fixture == QStringLiteral("text")) {
            path = directory.filePath(QStringLiteral("text.mdb"));
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("DatabaseFile=x\r\n");
        } else if (fixture == QStringLiteral("other")) {
            directory.execute(QStringLiteral("DROP TABLE tblMember"));
        }
        const QStringList before = QSqlDatabase::connectionNames();
        {
            QSqlDatabase holder;
            QSqlQuery hold;
            if (fixture == QStringLiteral("locked")) {
                holder = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), holderName);
                holder.setDatabaseName(path);
                QVERIFY(holder.open());
                hold = QSqlQuery(holder);
                QVERIFY(hold.exec(QStringLiteral("BEGIN EXCLUSIVE")));
            }
            QVERIFY_THROWS_EXCEPTION(DatabaseError, DirectoryStore store(path));
            QStringList after = QSqlDatabase::connectionNames();
            after.removeAll(holderName);
            QCOMPARE(after, before);
            if (holder.isValid()) {
                hold.exec(QStringLiteral("ROLLBACK"));
                hold = QSqlQuery();
                holder.close();
            }
        }
        QSqlDatabase::removeDatabase(holderName);
    }

    // Qt's driver opens with SQLITE_OPEN_CREATE; the URI's mode=rw is what
    // keeps a missing file from being made.
    void openUriNeverCreatesAFile_data()
    {
        QTest::addColumn<QString>("relativePath");
        QTest::newRow("in a folder that exists") << QStringLiteral("none.mdb");
        QTest::newRow("in a folder that does not") << QStringLiteral("nofolder/none.mdb");
    }
    void openUriNeverCreatesAFile()
    {
        KOBARU_FILE_ONLY();
        QFETCH(QString, relativePath);
        QTemporaryDir folder;
        const QString path = folder.filePath(relativePath);
        const QString name = QStringLiteral("uri-probe");
        {
            QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            database.setDatabaseName(directoryUri(path, false));
            database.setConnectOptions(directoryConnectOptions(false));
            const bool opened = database.open();
            if (opened)
                QSqlQuery(database).exec(QStringLiteral("CREATE TABLE t (x)"));
            database.close();
            QVERIFY(!opened);
        }
        QSqlDatabase::removeDatabase(name);
        QVERIFY(!QFileInfo::exists(path));
        QVERIFY(!QFileInfo::exists(folder.filePath(QStringLiteral("nofolder"))));
        QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    }

    void pathsWithUriCharactersOpenTheirOwnFile_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::newRow("question mark") << QStringLiteral("a?mode=ro.mdb");
        QTest::newRow("hash") << QStringLiteral("a#b.mdb");
        QTest::newRow("percent") << QStringLiteral("100%.mdb");
        QTest::newRow("percent escape") << QStringLiteral("a%3Fb.mdb");
        QTest::newRow("blanks") << QStringLiteral(" 電話 帳 .mdb");
        QTest::newRow("all together") << QStringLiteral("総務 #1? 50%.mdb");
    }
    void pathsWithUriCharactersOpenTheirOwnFile()
    {
        KOBARU_FILE_ONLY();
        QFETCH(QString, fileName);
        QTemporaryDir folder;
        const QString subfolder = folder.filePath(QStringLiteral("共有 #?%"));
        QVERIFY(QDir().mkpath(subfolder));
        const QString path = QDir(subfolder).filePath(fileName);
        DirectoryStore::create(path);
        {
            DirectoryStore store(path);
            QVERIFY(!store.isReadOnly());
            store.addGroup(GroupRecord{0, 0, QString(), QStringLiteral("総務部"), QString(), QString(), 1, 0});
        }
        {
            DirectoryStore store(path);
            QCOMPARE(namesOf(store.groupsUnder(0)), QStringList({QStringLiteral("総務部")}));
        }
        QCOMPARE(QDir(subfolder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList({fileName}));
        QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList({QStringLiteral("共有 #?%")}));
    }

    // SQLite reads a name that begins with "file:" as a URI unless it is
    // handed one.
    void createWritesTheFileOfALiteralFileColonName()
    {
        KOBARU_FILE_ONLY();
        QTemporaryDir folder;
        const QString previous = QDir::currentPath();
        QVERIFY(QDir::setCurrent(folder.path()));
        const QString name = QStringLiteral("file:a.mdb");
        bool opened = false;
        try {
            DirectoryStore::create(name);
            DirectoryStore store(name);
            opened = store.isGroupTableEmpty();
        } catch (const DatabaseError &) {
        }
        QDir::setCurrent(previous);
        QVERIFY(opened);
        QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList({name}));
    }

    // A new directory appears whole or not at all: a fill that fails leaves
    // no file (nor the file it was built in), and no tables on a server.
    void createWhoseFillFailsLeavesNoDirectory()
    {
        QTemporaryDir folder;
        std::optional<TestServerDatabase> database;
        QString location = folder.filePath(QStringLiteral("new.mdb"));
        if (testBackend() == TestBackend::Server) {
            database.emplace();
            location = database->location();
        }
        QVERIFY_THROWS_EXCEPTION(DatabaseError, DirectoryStore::create(location, [](DirectoryStore &store) {
                                     store.addGroup(GroupRecord{});
                                     throw DatabaseError(DatabaseError::Kind::Failed, QStringLiteral("fill failed"));
                                 }));
        if (database)
            QCOMPARE(queryValueOn(location, QStringLiteral("SELECT COUNT(*) FROM information_schema.tables "
                                                           "WHERE table_schema = current_schema()"))
                         .toInt(),
                     0);
        else
            QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                     QStringList());
        DirectoryStore::create(location, [](DirectoryStore &store) { store.addGroup(GroupRecord{}); });
        QCOMPARE(DirectoryStore(location).countRows(RowKind::Group), 1);
    }

    void createLeavesAnUnrelatedBuildingFileAlone()
    {
        KOBARU_FILE_ONLY();
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("new.mdb"));
        const QString bystander = path + QStringLiteral(".building");
        QFile file(bystander);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("someone else's");
        file.close();
        DirectoryStore::create(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("someone else's"));
        DirectoryStore store(path);
        QVERIFY(store.isGroupTableEmpty());
    }

    void missingFileIsNotCreated()
    {
        KOBARU_FILE_ONLY();
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("none.mdb"));
        QCOMPARE(openFailure(path), DatabaseError::Kind::Missing);
        QVERIFY(!QFileInfo::exists(path));
        QCOMPARE(openFailure(QString()), DatabaseError::Kind::Missing);
    }

    void sqliteFileWithoutTheTablesIsRefused()
    {
        KOBARU_FILE_ONLY();
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("other.db"));
        {
            QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
            database.setDatabaseName(path);
            QVERIFY(database.open());
            QSqlQuery(database).exec(QStringLiteral("CREATE TABLE tblGroup (ID INTEGER PRIMARY KEY, Name TEXT)"));
            database.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("other"));
        const QByteArray before = fingerprint(path);
        QCOMPARE(openFailure(path), DatabaseError::Kind::NotDirectory);
        QCOMPARE(fingerprint(path), before);
    }

    void lockedFileIsReportedAsLocked()
    {
        KOBARU_FILE_ONLY();
        TestDirectory directory;
        directory.addGroup(0, QStringLiteral("a"));
        QSqlDatabase holder = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("holder"));
        holder.setDatabaseName(directory.databasePath());
        QVERIFY(holder.open());
        QSqlQuery hold(holder);
        QVERIFY(hold.exec(QStringLiteral("BEGIN EXCLUSIVE")));
        QCOMPARE(openFailure(directory.databasePath()), DatabaseError::Kind::Locked);
        hold.exec(QStringLiteral("ROLLBACK"));
        hold = QSqlQuery();
        holder.close();
        holder = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("holder"));
        DirectoryStore store(directory.databasePath());
        QCOMPARE(store.groupsUnder(0).size(), 1);
    }

    void readOnlyFileOpensForReadingAndRefusesWrites()
    {
        KOBARU_FILE_ONLY();
        if (geteuid() == 0)
            QSKIP("root may write any file");
        TestDirectory directory;
        const int id = directory.addGroup(0, QStringLiteral("a"));
        QFile::setPermissions(directory.databasePath(), QFileDevice::ReadOwner);
        DirectoryStore store(directory.databasePath());
        QVERIFY(store.isReadOnly());
        QCOMPARE(store.groupsUnder(0).size(), 1);
        QVERIFY_THROWS_EXCEPTION(DatabaseError, store.setName(RowKind::Group, id, QStringLiteral("b")));
    }

    void createRefusesAnExistingFile()
    {
        TestDirectory directory;
        const QByteArray before = fingerprint(directory.databasePath());
        QVERIFY_THROWS_EXCEPTION(DatabaseError, DirectoryStore::create(directory.databasePath()));
        QCOMPARE(fingerprint(directory.databasePath()), before);
    }
    void memoDateIsStoredAsText()
    {
        TestDirectory directory;
        const int id = directory.addMember(0, QStringLiteral("山田"));
        {
            DirectoryStore store(directory.databasePath());
            QVERIFY(store.setMemo(id, QStringLiteral("折り返し"), QDateTime(QDate(2026, 12, 24), QTime(9, 5, 7))));
        }
        QCOMPARE(directory.queryValue(QStringLiteral("SELECT DateWritingMemo FROM tblMember")).toString(),
                 QStringLiteral("2026-12-24T09:05:07"));
    }

    void locationsAreReadAsLibpqReadsThem_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("databaseName");
        QTest::addColumn<QString>("user");
        QTest::addColumn<bool>("hasPassword");
        QTest::addColumn<QString>("shown");
        QTest::newRow("socket folder") << QStringLiteral("postgresql:///phone?host=/run/postgresql")
                                       << QStringLiteral("/run/postgresql") << -1 << QStringLiteral("phone")
                                       << QString() << false
                                       << QStringLiteral("postgresql:///phone?host=/run/postgresql");
        QTest::newRow("user, host and port")
            << QStringLiteral("postgresql://vorla@db.example.jp:5433/phone?sslmode=require")
            << QStringLiteral("db.example.jp") << 5433 << QStringLiteral("phone") << QStringLiteral("vorla") << false
            << QStringLiteral("postgresql://vorla@db.example.jp:5433/phone?sslmode=require");
        QTest::newRow("encoded socket folder as host")
            << QStringLiteral("postgres://%2Frun%2Fpg/phone") << QStringLiteral("/run/pg") << -1
            << QStringLiteral("phone") << QString() << false << QStringLiteral("postgres://%2Frun%2Fpg/phone");
        QTest::newRow("password after the user")
            << QStringLiteral("postgresql://vorla:secret@db/phone") << QStringLiteral("db") << -1
            << QStringLiteral("phone") << QStringLiteral("vorla") << true
            << QStringLiteral("postgresql://vorla@db/phone");
        QTest::newRow("password parameter")
            << QStringLiteral("postgresql://db/phone?password=secret&sslmode=require") << QStringLiteral("db") << -1
            << QStringLiteral("phone") << QString() << true << QStringLiteral("postgresql://db/phone?sslmode=require");
        QTest::newRow("password parameter last")
            << QStringLiteral("postgresql://db/phone?sslmode=require&password=secret") << QStringLiteral("db") << -1
            << QStringLiteral("phone") << QString() << true << QStringLiteral("postgresql://db/phone?sslmode=require");
    }
    void locationsAreReadAsLibpqReadsThem()
    {
        QFETCH(QString, location);
        QFETCH(QString, host);
        QFETCH(int, port);
        QFETCH(QString, databaseName);
        QFETCH(QString, user);
        QFETCH(bool, hasPassword);
        QFETCH(QString, shown);
        QVERIFY(isServerLocation(location));
        QVERIFY(locationExists(location));
        const auto parsed = parseServerLocation(location);
        QVERIFY(parsed);
        QCOMPARE(parsed->host, host);
        QCOMPARE(parsed->port, port);
        QCOMPARE(parsed->databaseName, databaseName);
        QCOMPARE(parsed->user, user);
        QCOMPARE(parsed->hasPassword, hasPassword);
        QCOMPARE(locationHasPassword(location), hasPassword);
        QCOMPARE(shownLocation(location), shown);
        QVERIFY(!shownLocation(location).contains(QStringLiteral("secret")));
    }

    void unreadableLocationIsNotRepeatedPastItsHost_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("host");
        QTest::newRow("encoded password parameter")
            << QStringLiteral("postgresql://db.example.jp/phone?password%3Ds3cretPW")
            << QStringLiteral("postgresql://db.example.jp");
        QTest::newRow("parameter without value")
            << QStringLiteral("postgresql://vorla@db.example.jp/phone?sslmode=require&s3cret")
            << QStringLiteral("postgresql://vorla@db.example.jp");
        QTest::newRow("bad percent code") << QStringLiteral("postgres://db.example.jp/phone?application_name=%zzs3cret")
                                          << QStringLiteral("postgres://db.example.jp");
        QTest::newRow("unknown parameter") << QStringLiteral("postgresql://db.example.jp/phone?s3cret=1")
                                           << QStringLiteral("postgresql://db.example.jp");
        QTest::newRow("port not a number") << QStringLiteral("postgresql://db.example.jp/phone?port=s3cret")
                                           << QStringLiteral("postgresql://db.example.jp");
        QTest::newRow("unclosed address")
            << QStringLiteral("postgresql://[::1/phone?application_name=s3cret") << QStringLiteral("postgresql://[::1");
    }
    void unreadableLocationIsNotRepeatedPastItsHost()
    {
        QFETCH(QString, location);
        QFETCH(QString, host);
        QString error;
        QVERIFY(!parseServerLocation(location, &error));
        QVERIFY2(error.startsWith(QStringLiteral("the location %1 cannot be read").arg(host)), qPrintable(error));
        // Past the host: the database "phone" and a query holding "s3cret".
        QVERIFY2(!error.contains(QStringLiteral("phone")) && !error.contains(QStringLiteral("s3cret")),
                 qPrintable(error));
        QCOMPARE(openFailure(location), DatabaseError::Kind::Missing);
        try {
            DirectoryStore store(location);
        } catch (const DatabaseError &failure) {
            QCOMPARE(failure.detail(), error);
        }
        // A password in such a location is refused before it is read.
        const QString withPassword = location + QStringLiteral("&password=s3cret");
        QVERIFY(locationHasPassword(withPassword));
        try {
            DirectoryStore store(withPassword);
            QFAIL("opened");
        } catch (const DatabaseError &failure) {
            QVERIFY2(!failure.detail().contains(QStringLiteral("s3cret")), qPrintable(failure.detail()));
        }
    }

    void filePathsAreNoServers_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("absolute") << QStringLiteral("/srv/share/phone.mdb");
        QTest::newRow("drive") << QStringLiteral("C:\\共有\\phone.mdb");
        QTest::newRow("word postgresql in a folder") << QStringLiteral("/srv/postgresql:/phone.mdb");
        QTest::newRow("empty") << QString();
    }
    void filePathsAreNoServers()
    {
        QFETCH(QString, path);
        QVERIFY(!isServerLocation(path));
        QVERIFY(!locationHasPassword(path));
        QCOMPARE(shownLocation(path), path);
        QVERIFY(!locationExists(path));
    }

    void locationWithAPasswordIsRefusedBeforeConnecting()
    {
        // The host would take seconds to fail; the refusal takes none.
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(openFailure(QStringLiteral("postgresql://vorla:secret@192.0.2.1/phone")),
                 DatabaseError::Kind::Missing);
        QVERIFY_THROWS_EXCEPTION(DatabaseError,
                                 DirectoryStore::create(QStringLiteral("postgresql://192.0.2.1/p?password=x")));
        QVERIFY(timer.elapsed() < 1000);
        if (!testServerLocation().isEmpty()) {
            TestDirectory directory(TestBackend::Server);
            const QString withPassword = directory.databasePath().replace(QStringLiteral("kobaru@"),
                                                                          QStringLiteral("kobaru:secret@"));
            QVERIFY(locationHasPassword(withPassword));
            QCOMPARE(openFailure(withPassword), DatabaseError::Kind::Missing);
        }
    }

    void unreachableServerIsReportedAsAMissingFile()
    {
        QTemporaryDir folder;
        const QString location = QStringLiteral("postgresql://kobaru@/phone?host=") + folder.path();
        QCOMPARE(openFailure(location), DatabaseError::Kind::Missing);
        QCOMPARE(openFailure(QStringLiteral("postgresql://[broken/phone")), DatabaseError::Kind::Missing);
        QVERIFY_THROWS_EXCEPTION(DatabaseError, DirectoryStore::create(location));
    }

    void writersTakeTurnsAndOneRefusedItsTurnIsLocked()
    {
        if (testBackend() != TestBackend::Server)
            QSKIP("a file's lock is tested above");
        TestDirectory directory;
        const int id = directory.addGroup(0, QStringLiteral("a"));
        DirectoryStore holder(directory.databasePath());
        DirectoryStore other(directory.databasePath());
        {
            DirectoryStore::Transaction transaction(holder);
            holder.setName(RowKind::Group, id, QStringLiteral("held"));
            try {
                other.setName(RowKind::Group, id, QStringLiteral("other"));
                QFAIL("the second writer did not wait for its turn");
            } catch (const DatabaseError &error) {
                QCOMPARE(error.kind(), DatabaseError::Kind::Locked);
            }
            // Readers never wait, and see what was committed.
            DirectoryStore reader(directory.databasePath());
            QCOMPARE(reader.findGroup(id)->name, QStringLiteral("a"));
            transaction.commit();
        }
        DirectoryStore later(directory.databasePath());
        QVERIFY(later.setName(RowKind::Group, id, QStringLiteral("later")));
        QCOMPARE(later.findGroup(id)->name, QStringLiteral("later"));
    }

    void serverConnectionIsKeptAndMadeAgainAfterItWasLost()
    {
        if (testBackend() != TestBackend::Server)
            QSKIP("a file is opened for each operation");
        TestDirectory directory;
        const auto backend = [&] {
            DirectoryStore store(directory.databasePath());
            QSqlQuery &query = StoreTestAccess::run(store, QStringLiteral("SELECT pg_backend_pid()"));
            const int pid = query.next() ? query.value(0).toInt() : 0;
            query.finish();
            return pid;
        };
        const int first = backend();
        QCOMPARE(backend(), first);
        executeOn(testServerLocation(), QStringLiteral("SELECT pg_terminate_backend(%1)").arg(first));
        QTRY_COMPARE(queryValueOn(testServerLocation(),
                                  QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE pid = %1").arg(first))
                         .toInt(),
                     0);
        const int again = backend();
        QVERIFY(again != 0 && again != first);
        DirectoryStore store(directory.databasePath());
        QVERIFY(store.addGroup(GroupRecord{}) > 0);
    }

    void createRefusesADatabaseThatFoldsAsciiAlone_data()
    {
        QTest::addColumn<QString>("options");
        QTest::newRow("SQL_ASCII") << QStringLiteral("ENCODING 'SQL_ASCII' LC_COLLATE 'C' LC_CTYPE 'C'");
        QTest::newRow("UTF-8 with the C character type")
            << QStringLiteral("ENCODING 'UTF8' LC_COLLATE 'C' LC_CTYPE 'C'");
        QTest::newRow("UTF-8 with POSIX") << QStringLiteral("ENCODING 'UTF8' LC_COLLATE 'POSIX' LC_CTYPE 'POSIX'");
    }
    void createRefusesADatabaseThatFoldsAsciiAlone()
    {
        QFETCH(QString, options);
        if (testBackend() != TestBackend::Server)
            QSKIP("a file's search folds case by itself");
        const QString name = QStringLiteral("kobaru_ascii_%1").arg(QCoreApplication::applicationPid());
        executeOn(testServerLocation(), QStringLiteral("DROP DATABASE IF EXISTS %1").arg(name));
        executeOn(testServerLocation(), QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 %2").arg(name, options));
        const QString location = serverLocationWithDatabase(testServerLocation(), name);
        bool refused = false;
        try {
            DirectoryStore::create(location);
        } catch (const DatabaseError &error) {
            refused = error.detail().contains(QStringLiteral("UTF8"))
                      || error.detail().contains(QStringLiteral("LC_CTYPE"));
        }
        const QVariant tables = queryValueOn(
            location, QStringLiteral("SELECT COUNT(*) FROM information_schema.tables WHERE table_schema = 'public'"));
        executeOn(testServerLocation(), QStringLiteral("DROP DATABASE %1").arg(name));
        QVERIFY(refused);
        QCOMPARE(tables.toInt(), 0);
    }
};

QTEST_GUILESS_MAIN(StoreTest)
#include "test_store.moc"
