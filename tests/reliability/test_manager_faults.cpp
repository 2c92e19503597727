// The manager's write and read paths against a directory another program
// holds past the busy timeout, a file that may not be written, and a file
// deleted or replaced while the window shows it. Each ends with its message
// (or quietly where the command does), leaves every item all old or all
// new, and the next command after the fault works.
#include "tests/manager/DatabaseLock.h"
#include "tests/reliability/FaultSupport.h"
#include "tests/manager/ManagerTestSupport.h"

#include "manager/logic/BugDataCleanup.h"
#include "manager/logic/FavoritesLocator.h"
#include "manager/logic/GroupDeletion.h"
#include "manager/logic/ItemMoves.h"
#include "manager/logic/ItemRename.h"
#include "common/core/Keys.h"
#include "manager/logic/PhoneListExport.h"
#include "tests/manager/PhoneListOf.h"
#include "tests/support/FakeMainWindow.h"
#include "tests/support/RecordingMessageService.h"
#include "tests/support/TestDirectory.h"
#include "tests/support/TestFiles.h"
#include "manager/windows/ToolCommands.h"

#include <QApplication>
#include <QDir>
#include <QMimeData>
#include <QUrl>

#include <algorithm>

using namespace vorla;

using faults::integrityOf;

namespace {

const QString DatabaseErrorText = QStringLiteral("ﾃﾞｰﾀﾍﾞｰｽが開けませんでした。\r\n排他ﾛｯｸがされている可能性があります。");

// A directory: group "部" with two members, a lost group with a member.
struct Fixture {
    Fixture()
    {
        program().databasePath = directory.databasePath();
        group = directory.addGroup(0, QStringLiteral("部"), 1);
        member = directory.addMember(group, QStringLiteral("山田"), QStringLiteral("100"), 1);
        other = directory.addMember(group, QStringLiteral("佐藤"), QStringLiteral("200"), 2);
        directory.execute(QStringLiteral("INSERT INTO tblGroup (ID, ParentID, Name) VALUES (90, 89, 'lost')"));
        directory.addMember(90, QStringLiteral("lost member"));
        main.openAt(keys::groupKey(group));
    }
    ~Fixture() { program().databasePath.clear(); }

    QString dump() const
    {
        QStringList rows;
        DirectoryStore store(directory.databasePath());
        store.forEachGroup([&](const GroupRecord &g) {
            rows << QStringLiteral("G%1 %2 %3 %4").arg(g.id).arg(g.parentId).arg(g.name).arg(g.sortNumber);
        });
        store.forEachMember([&](const MemberRecord &m) {
            rows << QStringLiteral("M%1 %2 %3 %4 %5").arg(m.id).arg(m.parentId).arg(m.name, m.phoneNumber).arg(m.sortNumber);
        });
        return rows.join(u'\n');
    }

    TestDirectory directory;
    RecordingMessageService messages;
    FakeMainWindow main;
    int group = 0;
    int member = 0;
    int other = 0;
};

// A move and a rename as the main window makes them: on the store opened at
// the database path, so that a file that cannot be opened fails them too.
void moveItem(const QString &key, const QString &targetKey)
{
    DirectoryStore store(program().databasePath);
    MoveItem(store, key, targetKey);
}

RenameResult renameItem(const QString &name, const QString &key)
{
    DirectoryStore store(program().databasePath);
    return RenameItem(store, name, key);
}

bool throwsDatabaseError(const std::function<void()> &operation, DatabaseError::Kind *kind = nullptr)
{
    try {
        operation();
    } catch (const DatabaseError &error) {
        if (kind)
            *kind = error.kind();
        return true;
    }
    return false;
}

} // namespace

class ManagerFaultsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { DirectoryStore::setBusyTimeoutMsForTesting(150); }
    void cleanup() { setFavoritesCandidatesForTesting({}); }

    void lockedMoveAndRenameChangeNothingAndWorkAfterwards()
    {
        Fixture fixture;
        const QString before = fixture.dump();
        {
            DatabaseLock lock(fixture.directory.databasePath(), DatabaseLock::Kind::Writer);
            QVERIFY(throwsDatabaseError([&] { moveItem(keys::memberKey(fixture.member), keys::RootGroupKey); }));
            QVERIFY(throwsDatabaseError([&] { renameItem(QStringLiteral("新"), keys::groupKey(fixture.group)); }));
            QVERIFY(throwsDatabaseError([&] { renameItem(QStringLiteral("新"), keys::memberKey(fixture.other)); }));
        }
        QCOMPARE(fixture.dump(), before);
        QCOMPARE(integrityOf(fixture.directory.databasePath()), QStringLiteral("ok"));
        moveItem(keys::memberKey(fixture.member), keys::RootGroupKey);
        QCOMPARE(renameItem(QStringLiteral("新"), keys::groupKey(fixture.group)), RenameResult::Renamed);
        DirectoryStore store(fixture.directory.databasePath());
        QCOMPARE(store.findMember(fixture.member)->parentId, 0);
        QCOMPARE(store.findGroup(fixture.group)->name, QStringLiteral("新"));
    }

    void lockedFavoritesImportWritesNothingAndWorksAfterwards()
    {
        Fixture fixture;
        QTemporaryDir temporary;
        const QString favorites = temporary.filePath(QStringLiteral("Favorites"));
        QVERIFY(QDir().mkpath(favorites + QStringLiteral("/Sub")));
        QVERIFY(writeFile(favorites + QStringLiteral("/a.url"), "URL=http://a/\r\n"));
        QVERIFY(writeFile(favorites + QStringLiteral("/Sub/b.url"), "URL=http://b/\r\n"));
        setFavoritesCandidatesForTesting([&]() { return QStringList{favorites}; });
        const QString before = fixture.dump();
        {
            DatabaseLock lock(fixture.directory.databasePath(), DatabaseLock::Kind::Writer);
            ToolCommands(fixture.main).mnuToolItem_Click(1);
        }
        QCOMPARE(fixture.messages.requests().at(1).text, QStringLiteral("グループ登録に失敗しました"));
        QCOMPARE(fixture.dump(), before);
        QVERIFY(fixture.main.widget.isEnabled());
        QCOMPARE(integrityOf(fixture.directory.databasePath()), QStringLiteral("ok"));

        fixture.messages.clear();
        ToolCommands(fixture.main).mnuToolItem_Click(1);
        QCOMPARE(fixture.messages.last().text, QStringLiteral("お気に入り取込みが終了しました。\r\n"));
        DirectoryStore store(fixture.directory.databasePath());
        const QList<GroupRecord> imported = store.groupsUnder(fixture.group);
        QCOMPARE(imported.size(), 1);
        QCOMPARE(store.membersUnder(imported.first().id).size(), 1);
    }

    void lockedDropImportWritesNothingAndWorksAfterwards()
    {
        Fixture fixture;
        QTemporaryDir temporary;
        const QString file = temporary.filePath(QStringLiteral("memo.txt"));
        QVERIFY(writeFile(file, "x"));
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(file)});
        const QString before = fixture.dump();
        {
            DatabaseLock lock(fixture.directory.databasePath(), DatabaseLock::Kind::Writer);
            ToolCommands(fixture.main).importDrop(data);
        }
        QCOMPARE(fixture.messages.count(), 1);
        QCOMPARE(fixture.messages.last().text, QStringLiteral("メンバー memo.txt の登録に失敗しました"));
        QCOMPARE(fixture.dump(), before);
        QVERIFY(fixture.main.widget.isEnabled());
        ToolCommands(fixture.main).importDrop(data);
        QCOMPARE(fixture.messages.count(), 1);
        QCOMPARE(DirectoryStore(fixture.directory.databasePath()).countMembersUnder(fixture.group), 3);
    }

    void lockedCleanupRemovesNothingAndWorksAfterwards()
    {
        Fixture fixture;
        const QString before = fixture.dump();
        fixture.messages.answerNext(MessageAnswer::Yes);
        {
            DatabaseLock lock(fixture.directory.databasePath(), DatabaseLock::Kind::Writer);
            ToolCommands(fixture.main).mnuToolItem_Click(2);
        }
        QCOMPARE(fixture.messages.last().text, DatabaseErrorText);
        QCOMPARE(fixture.dump(), before);
        QVERIFY(fixture.main.widget.isEnabled());
        fixture.messages.answerNext(MessageAnswer::Yes);
        ToolCommands(fixture.main).mnuToolItem_Click(2);
        QCOMPARE(fixture.messages.last().text, QStringLiteral("登録ミスデータの削除が終了しました。\r\n"));
        QVERIFY(!DirectoryStore(fixture.directory.databasePath()).findGroup(90));
    }

    void exportOfAnExclusivelyHeldFileKeepsThePreviousLists()
    {
        Fixture fixture;
        QTemporaryDir out;
        const QStringList paths{out.filePath(QStringLiteral("GroupLt.CSV")), out.filePath(QStringLiteral("MemberLt.CSV")),
                                out.filePath(QStringLiteral("BlockLt.CSV"))};
        for (const QString &path : paths)
            QVERIFY(writeFile(path, "previous"));
        {
            DatabaseLock lock(fixture.directory.databasePath(), DatabaseLock::Kind::Exclusive);
            QVERIFY(throwsDatabaseError(
                [&] { makePhoneListOf(fixture.directory.databasePath(), 20, 4, paths[0], paths[1], paths[2]); }));
        }
        for (const QString &path : paths)
            QCOMPARE(readBytes(path), QByteArray("previous"));
        QCOMPARE(QDir(out.path()).entryList(QDir::Files).size(), 3);
        makePhoneListOf(fixture.directory.databasePath(), 20, 4, paths[0], paths[1], paths[2]);
        QVERIFY(readBytes(paths[1]).contains(cp932::encode(QStringLiteral("山田"))));
    }

    void readOnlyFileRefusesEveryWriteAndStillExports()
    {
        Fixture fixture;
        QTemporaryDir temporary;
        const QString favorites = temporary.filePath(QStringLiteral("Favorites"));
        QVERIFY(QDir().mkpath(favorites));
        QVERIFY(writeFile(favorites + QStringLiteral("/a.url"), "URL=http://a/\r\n"));
        setFavoritesCandidatesForTesting([&]() { return QStringList{favorites}; });
        QVERIFY(faults::makeReadOnly(fixture.directory.databasePath()));
        const QString before = fixture.dump();
        const QString path = fixture.directory.databasePath();

        DatabaseError::Kind kind = DatabaseError::Kind::Failed;
        QVERIFY(throwsDatabaseError([&] { moveItem(keys::memberKey(fixture.member), keys::RootGroupKey); }, &kind));
        QCOMPARE(kind, DatabaseError::Kind::ReadOnly);
        QVERIFY(throwsDatabaseError([&] { renameItem(QStringLiteral("x"), keys::memberKey(fixture.member)); }));
        QVERIFY(throwsDatabaseError([&] {
            DirectoryStore store(path);
            deleteGroupWithContents(store, fixture.group);
        }));
        fixture.messages.answerNext(MessageAnswer::Yes);
        ToolCommands(fixture.main).mnuToolItem_Click(2);
        QCOMPARE(fixture.messages.last().text, DatabaseErrorText);
        ToolCommands(fixture.main).mnuToolItem_Click(1);
        QVERIFY(std::any_of(fixture.messages.requests().cbegin(), fixture.messages.requests().cend(),
                            [](const MessageRequest &request) { return request.text == QStringLiteral("グループ登録に失敗しました"); }));
        QVERIFY(fixture.main.widget.isEnabled());
        QCOMPARE(fixture.dump(), before);

        QTemporaryDir out;
        makePhoneListOf(path, 0, 0, out.filePath(QStringLiteral("g.csv")), out.filePath(QStringLiteral("m.csv")),
                        QString());
        QVERIFY(readBytes(out.filePath(QStringLiteral("m.csv"))).contains(cp932::encode(QStringLiteral("佐藤"))));
        // Writable again: the next command works.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        moveItem(keys::memberKey(fixture.member), keys::RootGroupKey);
        QCOMPARE(DirectoryStore(path).findMember(fixture.member)->parentId, 0);
    }

    void deletedOrReplacedFileLeavesTheWindowUsable_data()
    {
        QTest::addColumn<QByteArray>("replacement");
        QTest::addColumn<DatabaseError::Kind>("kind");
        QTest::newRow("deleted") << QByteArray() << DatabaseError::Kind::Missing;
        QTest::newRow("replaced by text") << QByteArray("not a database") << DatabaseError::Kind::NotDirectory;
        QTest::newRow("replaced by a truncated copy") << QByteArray("SQLite format 3\0\x10\0", 19)
                                                      << DatabaseError::Kind::NotDirectory;
    }
    void deletedOrReplacedFileLeavesTheWindowUsable()
    {
        QFETCH(QByteArray, replacement);
        QFETCH(DatabaseError::Kind, kind);
        WorkingFolder folder;
        TestDirectory directory;
        const int group = directory.addGroup(0, QStringLiteral("部"), 1);
        const int member = directory.addMember(group, QStringLiteral("山田"), QStringLiteral("100"), 1);
        const QByteArray original = readBytes(directory.databasePath());
        RecordingMessageService messages;
        frmMain window(directory.databasePath());
        window.CreateMemberList(group);
        QCOMPARE(window.lvwMember->topLevelItemCount(), 1);

        QVERIFY(QFile::remove(directory.databasePath()));
        if (!replacement.isEmpty())
            QVERIFY(writeFile(directory.databasePath(), replacement));
        DatabaseError::Kind seen = DatabaseError::Kind::Failed;
        QVERIFY(throwsDatabaseError([&] { moveItem(keys::memberKey(member), keys::RootGroupKey); }, &seen));
        QCOMPARE(seen, kind);
        QVERIFY(throwsDatabaseError([&] { renameItem(QStringLiteral("x"), keys::groupKey(group)); }));
        window.CreateMemberList(group);
        QCOMPARE(nodeOf(window, keys::groupKey(group))->text(0), QStringLiteral("部"));
        if (replacement.isEmpty())
            QVERIFY(!QFile::exists(directory.databasePath()));
        else
            QCOMPARE(readBytes(directory.databasePath()), replacement);

        // The file back: the same window works on it again.
        QFile::remove(directory.databasePath());
        QVERIFY(writeFile(directory.databasePath(), original));
        window.CreateMemberList(group);
        QCOMPARE(window.lvwMember->topLevelItemCount(), 1);
        moveItem(keys::memberKey(member), keys::RootGroupKey);
        QCOMPARE(DirectoryStore(directory.databasePath()).findMember(member)->parentId, 0);
    }
};

int main(int argc, char *argv[])
{
    if (!faults::dropRootPrivileges())
        return 2;
    QApplication application(argc, argv);
    ManagerFaultsTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_manager_faults.moc"
