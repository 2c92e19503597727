#include "common/core/DirectoryStore.h"
#include "manager/logic/GroupDeletion.h"
#include "manager/logic/ItemMoves.h"
#include "manager/logic/ItemRename.h"
#include "common/core/Keys.h"
#include "tests/support/TestDirectory.h"

#include <QHash>
#include <QTest>

using namespace vorla;

namespace {

// Makes the directory refuse every change of that kind ("UPDATE",
// "DELETE") to a group's row, as a statement failing in the middle of a
// command would.
void refuseGroupChanges(const TestDirectory &directory, const QString &change)
{
    if (directory.isServer()) {
        directory.execute(QStringLiteral("CREATE FUNCTION refuse() RETURNS trigger LANGUAGE plpgsql "
                                         "AS $$ BEGIN RAISE EXCEPTION 'refused'; END $$"));
        directory.execute(
            QStringLiteral("CREATE TRIGGER refuse BEFORE %1 ON tblGroup FOR EACH ROW EXECUTE FUNCTION refuse()")
                .arg(change));
    } else {
        directory.execute(
            QStringLiteral("CREATE TRIGGER refuse BEFORE %1 ON tblGroup BEGIN SELECT RAISE(ABORT, 'refused'); END")
                .arg(change));
    }
}

// A directory of a source group with as many members as a big drop moves and
// a subgroup, and an empty target group beside it.
struct ManyItems {
    static constexpr int Members = 50000;
    TestDirectory directory;
    int source = directory.addGroup(0, QStringLiteral("元"));
    int target = directory.addGroup(0, QStringLiteral("先"));
    int subgroup = directory.addGroup(source, QStringLiteral("課"));
    int kept = directory.addMember(source, QStringLiteral("残る"));
    QStringList keys;

    ManyItems()
    {
        // In one statement: a member at a time would take seconds on a file.
        directory.execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                         "INSERT INTO tblMember (ParentID, Name, SortNumber) "
                                         "SELECT %2, 'member', i FROM n")
                              .arg(Members - 1)
                              .arg(source));
        DirectoryStore store(directory.databasePath());
        for (const MemberRecord &member : store.membersUnder(source))
            if (member.id != kept)
                keys << keys::memberKey(member.id);
        keys << keys::groupKey(subgroup);
    }

    qint64 count(const QString &sql) const { return directory.queryValue(sql).toLongLong(); }
    int membersUnder(int parent) const
    {
        return int(count(QStringLiteral("SELECT COUNT(*) FROM tblMember WHERE ParentID = %1").arg(parent)));
    }
};

} // namespace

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

    void manyItemsMoveTogetherAndTheRestStays()
    {
        ManyItems items;
        // The target's own key and a vanished member are passed over.
        items.keys << keys::groupKey(items.target) << keys::memberKey(items.kept + 100000);
        {
            DirectoryStore store(items.directory.databasePath());
            MoveItems(store, items.keys, keys::groupKey(items.target));
        }
        QCOMPARE(items.membersUnder(items.target), ManyItems::Members);
        QCOMPARE(items.membersUnder(items.source), 1);
        DirectoryStore store(items.directory.databasePath());
        QCOMPARE(store.findMember(items.kept)->parentId, items.source);
        QCOMPARE(store.findGroup(items.subgroup)->parentId, items.target);
        QCOMPARE(store.findGroup(items.target)->parentId, 0);
        // Only the place changed: the sort numbers are the ones given.
        QCOMPARE(items.count(
                     QStringLiteral("SELECT SUM(SortNumber) FROM tblMember WHERE ParentID = %1").arg(items.target)),
                 qint64(ManyItems::Members) * (ManyItems::Members - 1) / 2);
    }

    void theStoreChangesOnlyTheListedRowsAndCountsThem()
    {
        TestDirectory directory;
        const int group = directory.addGroup(0, QStringLiteral("G"));
        const int other = directory.addGroup(0, QStringLiteral("H"));
        const int first = directory.addMember(0, QStringLiteral("一"));
        const int second = directory.addMember(0, QStringLiteral("二"));
        const int third = directory.addMember(0, QStringLiteral("三"));
        DirectoryStore store(directory.databasePath());
        // An ID without a row is passed over; a listed ID counts once.
        QCOMPARE(store.setParentIds(RowKind::Member, {first, third, third + 100, first}, group), 2);
        QCOMPARE(store.setParentIds(RowKind::Group, {other}, group), 1);
        QCOMPARE(store.setParentIds(RowKind::Member, {}, group), 0);
        QCOMPARE(store.findMember(first)->parentId, group);
        QCOMPARE(store.findMember(second)->parentId, 0);
        QCOMPARE(store.findMember(third)->parentId, group);
        QCOMPARE(store.findGroup(other)->parentId, group);
        QCOMPARE(store.deleteMembers({second, third, third + 100}), 2);
        QCOMPARE(store.deleteMembers({}), 0);
        QVERIFY(store.findMember(first));
        QVERIFY(!store.findMember(second));
        QVERIFY(!store.findMember(third));
    }

    void aMoveThatFailsInTheMiddleMovesNothing()
    {
        ManyItems items;
        // The members' statement runs; the groups' one fails after it.
        refuseGroupChanges(items.directory, QStringLiteral("UPDATE"));
        {
            DirectoryStore store(items.directory.databasePath());
            QVERIFY_THROWS_EXCEPTION(DatabaseError, MoveItems(store, items.keys, keys::groupKey(items.target)));
        }
        QCOMPARE(items.membersUnder(items.target), 0);
        QCOMPARE(items.membersUnder(items.source), ManyItems::Members + 1);
        DirectoryStore store(items.directory.databasePath());
        QCOMPARE(store.findGroup(items.subgroup)->parentId, items.source);
    }

    void manyItemsAreDeletedTogether()
    {
        ManyItems items;
        const int inSubgroup = items.directory.addMember(items.subgroup, QStringLiteral("課の人"));
        items.keys << keys::RootGroupKey;
        {
            DirectoryStore store(items.directory.databasePath());
            deleteItems(store, items.keys);
        }
        QCOMPARE(items.count(QStringLiteral("SELECT COUNT(*) FROM tblMember")), 1);
        DirectoryStore store(items.directory.databasePath());
        QVERIFY(store.findMember(items.kept));
        QVERIFY(!store.findMember(inSubgroup));
        QVERIFY(!store.findGroup(items.subgroup));
        QVERIFY(store.findGroup(items.source));
        QVERIFY(store.findGroup(items.target));
    }

    void aDeletionThatFailsInTheMiddleDeletesNothing()
    {
        ManyItems items;
        // The members go first; the group's row refuses to go after them.
        refuseGroupChanges(items.directory, QStringLiteral("DELETE"));
        {
            DirectoryStore store(items.directory.databasePath());
            QVERIFY_THROWS_EXCEPTION(DatabaseError, deleteItems(store, items.keys));
        }
        QCOMPARE(items.membersUnder(items.source), ManyItems::Members + 1);
        QCOMPARE(items.count(QStringLiteral("SELECT COUNT(*) FROM tblGroup")), 3);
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
