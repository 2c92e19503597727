#include "common/core/DirectoryStore.h"
#include "common/core/Keys.h"
#include "common/core/MemoWrite.h"
#include "common/core/UndoRows.h"
#include "manager/logic/DropImport.h"
#include "manager/logic/FolderImport.h"
#include "manager/logic/GroupDeletion.h"
#include "manager/logic/ItemMoves.h"
#include "manager/logic/ItemRename.h"
#include "manager/logic/RecordProperties.h"
#include "manager/logic/VCardImport.h"
#include "manager/undo/DirectorySteps.h"
#include "manager/undo/UndoHistory.h"
#include "tests/support/StoreTestAccess.h"
#include "tests/support/TestDirectory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

using namespace vorla;

namespace {

using Rows = QList<QVariantList>;

// Both tables whole, every field as stored, in ID order.
Rows wholeTables(const QString &location)
{
    DirectoryStore store(location, DirectoryStore::Access::ReadOnly);
    Rows rows;
    for (const QString &sql :
         {QStringLiteral("SELECT ID, ParentID, PersonalID, Name, PhoneNumber, FaxNumber, SortNumber, MemberSort "
                         "FROM tblGroup ORDER BY ID"),
          QStringLiteral("SELECT ID, ParentID, PersonalID, Name, LastName, FirstName, PhoneNumber, Memo, "
                         "DateWritingMemo, SortNumber FROM tblMember ORDER BY ID")}) {
        rows.append({sql.contains(QStringLiteral("tblGroup")) ? QStringLiteral("groups") : QStringLiteral("members")});
        QSqlQuery &query = StoreTestAccess::run(store, sql);
        while (query.next()) {
            QVariantList row;
            for (int i = 0; i < query.record().count(); ++i)
                row << query.value(i);
            rows.append(row);
        }
        query.finish();
    }
    return rows;
}

// A department with two sections, one of them with a team, members with
// memos and dates at every level, members of the root, and what a bug left
// behind: a group whose parent is gone and a member of a missing group.
struct Directory {
    TestDirectory directory;
    int sales = directory.addGroup(0, QStringLiteral("営業部"), 1);
    int first = directory.addGroup(sales, QStringLiteral("第一課"), 1);
    int second = directory.addGroup(sales, QStringLiteral("第二課"), 2);
    int team = directory.addGroup(second, QStringLiteral("チーム"), 1);
    int general = directory.addGroup(0, QStringLiteral("総務部"), 2);
    int lost = directory.addGroup(9999, QStringLiteral("迷子"), 1);
    int a = member(sales, QStringLiteral("青木"), QStringLiteral("メモ\r\n二行目"), 1);
    int b = member(first, QStringLiteral("伊藤"), QString(), 1);
    int c = member(second, QStringLiteral("上田"), QStringLiteral("会議中"), 1);
    int d = member(team, QStringLiteral("江藤"), QStringLiteral("外出"), 1);
    int e = member(team, QStringLiteral("小川"), QString(), 2);
    int f = member(0, QStringLiteral("加藤"), QStringLiteral("root"), 1);
    int g = member(general, QStringLiteral("木村"), QString(), 1);
    int orphan = member(8888, QStringLiteral("孤児"), QString(), 1);

    int member(int parentId, const QString &name, const QString &memo, int sortNumber)
    {
        MemberRecord record;
        record.parentId = parentId;
        record.name = name;
        record.personalId = QStringLiteral("P") + name;
        record.phoneNumber = QStringLiteral("03-1234-%1").arg(sortNumber);
        if (!memo.isNull()) {
            record.memo = memo;
            record.dateWritingMemo = QDateTime(QDate(2026, 12, 24), QTime(9, 30, 15));
        }
        record.sortNumber = sortNumber;
        return directory.addMember(record);
    }
};

using Step = std::function<void(UndoHistory &, DirectoryStore &, Directory &, const QString &folder)>;

QString key(int id, RowKind kind)
{
    return kind == RowKind::Group ? keys::groupKey(id) : keys::memberKey(id);
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

class TestUndoSteps : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void stepTakenBackAndDoneAgainRestoresBothTablesExactly_data();
    void stepTakenBackAndDoneAgainRestoresBothTablesExactly();
    void changeElsewhereRefusesTheStepAndWritesNothing_data();
    void changeElsewhereRefusesTheStepAndWritesNothing();
    void importTakenBackKeepsWhatAnotherProgramAddedMeanwhile();
    void failedStepIsNotKept();
    void undoFileIsPrivateAndGoesWithTheHistory();
    void abandonedUndoFileIsRemovedByTheNextProgram();

private:
    QTemporaryDir m_cache;
};

void TestUndoSteps::initTestCase()
{
    if (testBackend() == TestBackend::Server && testServerLocation().isEmpty())
        QSKIP("no test server");
    UndoHistory::setFolderForTesting(m_cache.filePath(QStringLiteral("kobaru")));
}

void TestUndoSteps::stepTakenBackAndDoneAgainRestoresBothTablesExactly_data()
{
    QTest::addColumn<Step>("step");
    QTest::addColumn<QString>("name");

    QTest::newRow("create group") << Step(
        [](UndoHistory &history, DirectoryStore &store, Directory &d, const QString &) {
            GroupProperties group;
            group.name = QStringLiteral("新しい課");
            group.phoneNumber = QStringLiteral("03");
            propertiesStep(&history, store, RowKind::Group, 0, group.name, d.sales, [&](int &added) {
                added = addGroupFromProperties(store, group, {d.sales, d.sales});
                return true;
            });
        }) << QStringLiteral("作成 新しい課");
    QTest::newRow("create member") << Step(
        [](UndoHistory &history, DirectoryStore &store, Directory &d, const QString &) {
            MemberProperties member;
            member.name = QStringLiteral("佐藤");
            member.memo = QStringLiteral("新人");
            member.memoChanged = true;
            propertiesStep(&history, store, RowKind::Member, 0, member.name, d.first, [&](int &added) {
                added = addMemberFromProperties(store, member, {d.first, d.first}, QDateTime::currentDateTime());
                return true;
            });
        }) << QStringLiteral("作成 佐藤");
    QTest::newRow("change member") << Step(
        [](UndoHistory &history, DirectoryStore &store, Directory &d, const QString &) {
            MemberProperties member;
            member.name = QStringLiteral("青木 改");
            member.phoneNumber = QStringLiteral("090");
            member.memo = QStringLiteral("新しいメモ");
            member.memoChanged = true;
            propertiesStep(&history, store, RowKind::Member, d.a, member.name, d.sales, [&](int &) {
                return updateMemberFromProperties(store, d.a, member, QDateTime::currentDateTime());
            });
        }) << QStringLiteral("変更 青木 改");
    QTest::newRow("rename group") << Step(
        [](UndoHistory &history, DirectoryStore &store, Directory &d, const QString &) {
            renameItemStep(&history, store, QStringLiteral("販売部"), key(d.sales, RowKind::Group), 0);
        }) << QStringLiteral("名前の変更 販売部");
    QTest::newRow("move one") << Step([](UndoHistory &history, DirectoryStore &store, Directory &d, const QString &) {
        moveItemsStep(&history, store, {key(d.second, RowKind::Group)}, key(d.general, RowKind::Group), d.sales);
    }) << QStringLiteral("移動 第二課");
    QTest::newRow("move three") << Step([](UndoHistory &history, DirectoryStore &store, Directory &d, const QString &) {
        moveItemsStep(&history, store,
                      {key(d.a, RowKind::Member), key(d.first, RowKind::Group), key(d.f, RowKind::Member)},
                      key(d.general, RowKind::Group), d.sales);
    }) << QStringLiteral("移動 3 件");
    QTest::newRow("sort") << Step([](UndoHistory &history, DirectoryStore &store, Directory &d, const QString &) {
        renumberRowsStep(&history, store, RowKind::Group, d.sales, {d.second, d.first}, d.sales);
    }) << QStringLiteral("並べ替え");
    QTest::newRow("delete cascade") << Step(
        [](UndoHistory &history, DirectoryStore &store, Directory &d, const QString &) {
            deleteItemsStep(&history, store, {key(d.sales, RowKind::Group)}, 0);
        }) << QStringLiteral("削除 営業部");
    QTest::newRow("delete selection") << Step(
        [](UndoHistory &history, DirectoryStore &store, Directory &d, const QString &) {
            deleteItemsStep(&history, store,
                            {key(d.a, RowKind::Member), key(d.second, RowKind::Group), keys::RootGroupKey}, d.sales);
        }) << QStringLiteral("削除 2 件");
    QTest::newRow("import text") << Step(
        [](UndoHistory &history, DirectoryStore &store, Directory &d, const QString &) {
            UndoHistory::runAddingStep(&history, store, d.sales,
                                       [&] { importDroppedText(store, QStringLiteral("落とした文字"), d.sales); });
        }) << QStringLiteral("取込 1 件");
    QTest::newRow("import folder") << Step(
        [](UndoHistory &history, DirectoryStore &store, Directory &d, const QString &folder) {
            QDir(folder).mkpath(QStringLiteral("お気に入り/サブ"));
            writeFile(folder + QStringLiteral("/お気に入り/a.txt"), "a");
            writeFile(folder + QStringLiteral("/お気に入り/サブ/b.txt"), "b");
            UndoHistory::runAddingStep(&history, store, d.sales, [&] {
                ImportFolder(store, folder + QStringLiteral("/お気に入り"), d.sales, ShortcutReading::FilePathsOnly);
            });
        }) << QStringLiteral("取込 4 件");
    QTest::newRow("import vCard") << Step(
        [](UndoHistory &history, DirectoryStore &store, Directory &d, const QString &) {
            UndoHistory::runAddingStep(&history, store, d.first, [&] {
                importVCards(store,
                             "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:山田\r\nTEL:1\r\nEND:VCARD\r\n"
                             "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:川田\r\nNOTE:memo\r\nEND:VCARD\r\n",
                             d.first, QDateTime::currentDateTime());
            });
        }) << QStringLiteral("取込 2 件");
    QTest::newRow("cleanup") << Step([](UndoHistory &history, DirectoryStore &store, Directory &, const QString &) {
        cleanupStep(&history, store, {}, 0);
    }) << QStringLiteral("登録ﾐｽﾃﾞｰﾀの削除");
}

void TestUndoSteps::stepTakenBackAndDoneAgainRestoresBothTablesExactly()
{
    QFETCH(Step, step);
    QFETCH(QString, name);
    Directory d;
    const QString location = d.directory.databasePath();
    UndoHistory history;
    const Rows before = wholeTables(location);
    {
        DirectoryStore store(location);
        step(history, store, d, d.directory.folder());
    }
    const Rows after = wholeTables(location);
    QVERIFY(after != before);
    QCOMPARE(history.stack().count(), 1);
    QCOMPARE(history.stack().undoText(), name);

    {
        DirectoryStore store(location);
        QCOMPARE(history.undo(store), UndoHistory::Outcome::Done);
    }
    QCOMPARE(wholeTables(location), before);
    QCOMPARE(history.stack().redoText(), name);
    QVERIFY(!history.stack().canUndo());

    {
        DirectoryStore store(location);
        QCOMPARE(history.redo(store), UndoHistory::Outcome::Done);
    }
    QCOMPARE(wholeTables(location), after);
    QCOMPARE(history.stack().undoText(), name);

    // And back once more: the images serve any number of turns.
    {
        DirectoryStore store(location);
        QCOMPARE(history.undo(store), UndoHistory::Outcome::Done);
    }
    QCOMPARE(wholeTables(location), before);
}

using Meanwhile = std::function<void(Directory &)>;

void TestUndoSteps::changeElsewhereRefusesTheStepAndWritesNothing_data()
{
    QTest::addColumn<Step>("step");
    QTest::addColumn<bool>("undoneFirst");
    QTest::addColumn<Meanwhile>("meanwhile");

    // The viewer saves a memo of a member the step moved.
    QTest::newRow("memo saved by Phone") << Step(
        [](UndoHistory &history, DirectoryStore &store, Directory &d, const QString &) {
            moveItemsStep(&history, store, {key(d.c, RowKind::Member)}, key(d.general, RowKind::Group), d.second);
        }) << false << Meanwhile([](Directory &d) {
        DirectoryStore phone(d.directory.databasePath());
        const MemoBaseline baseline = MemoBaseline::of(*phone.findMember(d.c));
        QCOMPARE(
            writeMemoIfUnchanged(phone, d.c, baseline, QStringLiteral("電話中"), QDateTime::currentDateTime()).outcome,
            MemoWriteOutcome::Written);
    });
    // A second manager renames the group the step renamed.
    QTest::newRow("name changed by a second Vorla") << Step(
        [](UndoHistory &history, DirectoryStore &store, Directory &d, const QString &) {
            renameItemStep(&history, store, QStringLiteral("販売部"), key(d.sales, RowKind::Group), 0);
        }) << false << Meanwhile([](Directory &d) {
        DirectoryStore other(d.directory.databasePath());
        QCOMPARE(RenameItem(other, QStringLiteral("営業本部"), key(d.sales, RowKind::Group)), RenameResult::Renamed);
    });
    // A member made, taken back, and its ID handed out again by the
    // administrator's import (a directory whose IDs run on from the largest,
    // as an older tool's do) before the step is done again.
    QTest::newRow("ID reused by kobaru import")
        << Step([](UndoHistory &history, DirectoryStore &store, Directory &d, const QString &) {
               MemberProperties member;
               member.name = QStringLiteral("佐藤");
               propertiesStep(&history, store, RowKind::Member, 0, member.name, d.first, [&](int &added) {
                   added = addMemberFromProperties(store, member, {d.first, d.first}, QDateTime::currentDateTime());
                   return true;
               });
           })
        << true << Meanwhile([](Directory &d) {
               if (d.directory.isServer())
                   d.directory.execute(QStringLiteral(
                       "SELECT setval(pg_get_serial_sequence('tblMember', 'id'), (SELECT MAX(ID) FROM tblMember))"));
               else
                   d.directory.execute(QStringLiteral(
                       "UPDATE sqlite_sequence SET seq = (SELECT MAX(ID) FROM tblMember) WHERE name = 'tblMember'"));
               DirectoryStore tool(d.directory.databasePath());
               QCOMPARE(importVCards(tool, "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:別人\r\nEND:VCARD\r\n", d.general,
                                     QDateTime::currentDateTime()),
                        1);
           });
    // A second manager deletes the department the deleted section hung
    // from: the section would come back without a parent.
    QTest::newRow("parent of a deleted group deleted elsewhere")
        << Step([](UndoHistory &history, DirectoryStore &store, Directory &d, const QString &) {
               deleteItemsStep(&history, store, {key(d.second, RowKind::Group)}, d.sales);
           })
        << false << Meanwhile([](Directory &d) {
               DirectoryStore other(d.directory.databasePath());
               deleteItems(other, {key(d.sales, RowKind::Group)});
           });
    QTest::newRow("group of a deleted member deleted elsewhere")
        << Step([](UndoHistory &history, DirectoryStore &store, Directory &d, const QString &) {
               deleteItemsStep(&history, store, {key(d.b, RowKind::Member)}, d.first);
           })
        << false << Meanwhile([](Directory &d) {
               DirectoryStore other(d.directory.databasePath());
               deleteItems(other, {key(d.first, RowKind::Group)});
           });
    // The section moved away and its old department moved meanwhile into
    // the section's team: put back, the section would hang below itself.
    QTest::newRow("old parent moved into the moved group")
        << Step([](UndoHistory &history, DirectoryStore &store, Directory &d, const QString &) {
               moveItemsStep(&history, store, {key(d.second, RowKind::Group)}, key(d.general, RowKind::Group), d.sales);
           })
        << false << Meanwhile([](Directory &d) {
               DirectoryStore other(d.directory.databasePath());
               MoveItems(other, {key(d.sales, RowKind::Group)}, key(d.team, RowKind::Group));
               QCOMPARE(other.findGroup(d.sales)->parentId, d.team);
           });
    // Done again, a member made or an import would land in a group gone
    // meanwhile.
    QTest::newRow("group of a created member deleted elsewhere")
        << Step([](UndoHistory &history, DirectoryStore &store, Directory &d, const QString &) {
               MemberProperties member;
               member.name = QStringLiteral("佐藤");
               propertiesStep(&history, store, RowKind::Member, 0, member.name, d.first, [&](int &added) {
                   added = addMemberFromProperties(store, member, {d.first, d.first}, QDateTime::currentDateTime());
                   return true;
               });
           })
        << true << Meanwhile([](Directory &d) {
               DirectoryStore other(d.directory.databasePath());
               deleteItems(other, {key(d.first, RowKind::Group)});
           });
    QTest::newRow("group of an import deleted elsewhere")
        << Step([](UndoHistory &history, DirectoryStore &store, Directory &d, const QString &folder) {
               QDir(folder).mkpath(QStringLiteral("お気に入り/サブ"));
               writeFile(folder + QStringLiteral("/お気に入り/サブ/b.txt"), "b");
               UndoHistory::runAddingStep(&history, store, d.first, [&] {
                   ImportFolder(store, folder + QStringLiteral("/お気に入り"), d.first, ShortcutReading::FilePathsOnly);
               });
           })
        << true << Meanwhile([](Directory &d) {
               DirectoryStore other(d.directory.databasePath());
               deleteItems(other, {key(d.first, RowKind::Group)});
           });
}

void TestUndoSteps::changeElsewhereRefusesTheStepAndWritesNothing()
{
    QFETCH(Step, step);
    QFETCH(bool, undoneFirst);
    QFETCH(Meanwhile, meanwhile);
    Directory d;
    const QString location = d.directory.databasePath();
    UndoHistory history;
    {
        DirectoryStore store(location);
        // An earlier step, which goes with the refused one.
        renameItemStep(&history, store, QStringLiteral("総務課"), key(d.general, RowKind::Group), 0);
        step(history, store, d, d.directory.folder());
    }
    if (undoneFirst) {
        DirectoryStore store(location);
        QCOMPARE(history.undo(store), UndoHistory::Outcome::Done);
    }
    meanwhile(d);
    const Rows meanwhileRows = wholeTables(location);
    {
        DirectoryStore store(location);
        QCOMPARE(undoneFirst ? history.redo(store) : history.undo(store), UndoHistory::Outcome::Refused);
    }
    QCOMPARE(wholeTables(location), meanwhileRows);
    if (undoneFirst) {
        // The refused step leaves; the earlier one can still be taken back.
        QVERIFY(!history.stack().canRedo());
        QCOMPARE(history.stack().count(), 1);
        QCOMPARE(history.stack().undoText(), QStringLiteral("名前の変更 総務課"));
    } else {
        QCOMPARE(history.stack().count(), 0);
    }
}

void TestUndoSteps::importTakenBackKeepsWhatAnotherProgramAddedMeanwhile()
{
    Directory d;
    UndoHistory history;
    int elsewhere = 0;
    {
        DirectoryStore store(d.directory.databasePath());
        UndoHistory::runAddingStep(&history, store, d.first, [&] {
            importDroppedText(store, QStringLiteral("一人目"), d.first);
            // Another manager adds a member to another group meanwhile.
            elsewhere = d.directory.addMember(d.general, QStringLiteral("別の人"));
            importDroppedText(store, QStringLiteral("二人目"), d.first);
        });
    }
    QCOMPARE(history.stack().undoText(), QStringLiteral("取込 2 件"));
    DirectoryStore store(d.directory.databasePath());
    QCOMPARE(history.undo(store), UndoHistory::Outcome::Done);
    QVERIFY(store.findMember(elsewhere));
    QCOMPARE(store.countMembersUnder(d.first), 1);
}

void TestUndoSteps::failedStepIsNotKept()
{
    Directory d;
    UndoHistory history;
    DirectoryStore store(d.directory.databasePath());
    QVERIFY_THROWS_EXCEPTION(DatabaseError,
                             UndoHistory::runStep(&history, store, 0, [&](UndoRows *rows, QString &name) {
                                 rows->nameRows(RowKind::Group, {d.sales});
                                 rows->capture(UndoRows::Side::Before);
                                 store.setName(RowKind::Group, d.sales, QStringLiteral("x"));
                                 name = QStringLiteral("x");
                                 throw DatabaseError(DatabaseError::Kind::Failed, QStringLiteral("failed"));
                                 return true;
                             }));
    QCOMPARE(history.stack().count(), 0);
    QCOMPARE(store.findGroup(d.sales)->name, QStringLiteral("営業部"));
}

void TestUndoSteps::undoFileIsPrivateAndGoesWithTheHistory()
{
    Directory d;
    QString path;
    {
        UndoHistory history;
        {
            DirectoryStore store(d.directory.databasePath());
            deleteItemsStep(&history, store, {key(d.sales, RowKind::Group)}, 0);
        }
        path = history.undoFilePath();
        QVERIFY(path.startsWith(m_cache.filePath(QStringLiteral("kobaru/"))));
        QVERIFY(QFileInfo::exists(path));
        QCOMPARE(QFileInfo(path).permissions()
                     & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
                 QFile::Permissions());
        // Another directory: the steps and their rows go.
        history.clear();
        QVERIFY(!QFileInfo::exists(path));
        QCOMPARE(history.stack().count(), 0);
        DirectoryStore store(d.directory.databasePath());
        deleteItemsStep(&history, store, {key(d.general, RowKind::Group)}, 0);
        path = history.undoFilePath();
    }
    QVERIFY(!QFileInfo::exists(path));
}

void TestUndoSteps::abandonedUndoFileIsRemovedByTheNextProgram()
{
    const QString folder = m_cache.filePath(QStringLiteral("crash"));
    QDir().mkpath(folder);
    // Left by a program that died: nobody holds its lock.
    const QString abandoned = folder + QStringLiteral("/undo-99999-1.sqlite");
    writeFile(abandoned, "x");
    writeFile(abandoned + QStringLiteral("-journal"), "x");
    UndoRowFile living(folder);
    {
        UndoRowFile next(folder);
        QVERIFY(!QFileInfo::exists(abandoned));
        QVERIFY(!QFileInfo::exists(abandoned + QStringLiteral("-journal")));
        // A living program's file stays.
        QVERIFY(QFileInfo::exists(living.path()));
    }
    QVERIFY(QFileInfo::exists(living.path()));
}

QTEST_GUILESS_MAIN(TestUndoSteps)
#include "test_undo_steps.moc"
