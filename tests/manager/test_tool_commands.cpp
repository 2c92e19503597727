#include "common/core/DirectoryStore.h"
#include "common/core/Location.h"
#include "tests/manager/DatabaseLock.h"
#include "tests/support/DamagedDirectory.h"
#include "tests/support/FakeMainWindow.h"
#include "manager/logic/FavoritesLocator.h"
#include "common/core/Program.h"
#include "tests/support/RecordingMessageService.h"
#include "tests/support/TestDirectory.h"
#include "tests/support/TestFiles.h"
#include "manager/windows/ToolCommands.h"
#include "manager/windows/frmFind.h"
#include "common/ui/frmMessage.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <algorithm>

using namespace vorla;

namespace {

// The text of the please-wait window that is up, or empty.
QString pleaseWaitText()
{
    for (QWidget *widget : QApplication::allWidgets())
        if (auto *window = qobject_cast<frmMessage *>(widget); window && window->isVisible())
            return window->lblPrompt->text();
    return QString();
}

bool sameRequest(const MessageRequest &request, const QString &text, const QString &title, MessageButtons buttons,
                 MessageIcon icon)
{
    return request.text == text && request.title == title && request.buttons == buttons && request.icon == icon;
}

struct Fixture {
    Fixture()
    {
        program().databasePath = directory.databasePath();
        current = directory.addGroup(0, QStringLiteral("総務部"), 1);
        main.openAt(QStringLiteral("%1G").arg(current));
        main.clearRecords();
    }
    TestDirectory directory;
    RecordingMessageService messages;
    FakeMainWindow main;
    int current = 0;
};

} // namespace

namespace {

bool pleaseWaitShown()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::any_of(windows.cbegin(), windows.cend(), [](const QWidget *window) {
        return qobject_cast<const frmMessage *>(window) && window->isVisible();
    });
}

} // namespace

class ToolCommandsTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup()
    {
        setFavoritesCandidatesForTesting({});
        program().databasePath.clear();
    }

    void searchOpensOneWindowOnlyWithADatabase()
    {
        FakeMainWindow main;
        ToolCommands tools(main);
        program().databasePath.clear();
        tools.mnuFind_Click();
        QVERIFY(main.widget.findChildren<frmFind *>().isEmpty());

        TestDirectory directory;
        program().databasePath = directory.databasePath();
        tools.mnuFind_Click();
        tools.mnuFind_Click();
        const QList<frmFind *> windows = main.widget.findChildren<frmFind *>();
        QCOMPARE(windows.size(), 1);
        QVERIFY(windows.first()->isVisible());
        windows.first()->close();
        QTRY_VERIFY(main.widget.findChildren<frmFind *>().isEmpty());
        tools.mnuFind_Click();
        QCOMPARE(main.widget.findChildren<frmFind *>().size(), 1);
    }

    void numberSearchOpensASecondWindowBesideTheNameSearch()
    {
        FakeMainWindow main;
        ToolCommands tools(main);
        TestDirectory directory;
        program().databasePath = directory.databasePath();
        tools.mnuFind_Click();
        tools.mnuFindNumber_Click();
        tools.mnuFindNumber_Click();
        QStringList captions;
        for (const frmFind *window : main.widget.findChildren<frmFind *>())
            if (window->isVisible())
                captions << window->windowTitle();
        QCOMPARE(captions.size(), 2);
        QCOMPARE(QSet<QString>(captions.begin(), captions.end()),
                 (QSet<QString>{QStringLiteral("ﾒﾝﾊﾞｰ検索画面"), QStringLiteral("番号検索画面")}));
    }

    void favoritesImportAsksFirst()
    {
        Fixture fixture;
        bool looked = false;
        setFavoritesCandidatesForTesting([&looked]() {
            looked = true;
            return QStringList();
        });
        fixture.messages.answerNext(MessageAnswer::No);
        ToolCommands(fixture.main).mnuToolItem_Click(1);
        QCOMPARE(fixture.messages.count(), 1);
        QVERIFY(sameRequest(fixture.messages.last(),
                            QStringLiteral("Internet Explorer のお気に入りを取込みます。(ver.4 以上)\r\nよろしいですか？"),
                            QStringLiteral("Internet Explorerお気に入り取込み確認画面"), MessageButtons::YesNo,
                            MessageIcon::Information));
        QVERIFY(!looked);
    }

    void missingFavoritesAreReported()
    {
        Fixture fixture;
        QTemporaryDir temporary;
        bool disabledWhileLooking = false;
        setFavoritesCandidatesForTesting([&]() {
            disabledWhileLooking = !fixture.main.widget.isEnabled();
            return QStringList{temporary.filePath(QStringLiteral("Windows/Favorites"))};
        });
        ToolCommands(fixture.main).mnuToolItem_Click(1);
        QVERIFY(disabledWhileLooking);
        QCOMPARE(fixture.messages.count(), 2);
        QVERIFY(sameRequest(fixture.messages.last(), QStringLiteral("お気に入りが見つかりませんでした。\r\n"),
                            QStringLiteral("お気に入り 検査結果"), MessageButtons::Ok, MessageIcon::Critical));
        QVERIFY(fixture.main.widget.isEnabled());
        QCOMPARE(DirectoryStore(fixture.directory.databasePath()).countGroupsUnder(fixture.current), 0);
    }

    void favoritesBecomeAGroupUnderTheCurrentGroup()
    {
        Fixture fixture;
        QTemporaryDir temporary;
        const QString favorites = temporary.filePath(QStringLiteral("Windows/Favorites"));
        QVERIFY(writeFile(favorites + QStringLiteral("/Portal.url"), "[InternetShortcut]\r\nURL=http://portal.example.jp/\r\n"));
        QVERIFY(writeFile(favorites + QStringLiteral("/News.url"), "[InternetShortcut]\r\nURL=http://news.example.jp/\r\n"));
        QVERIFY(writeFile(favorites + QStringLiteral("/Tools/Editor.lnk"), "link"));
        setFavoritesCandidatesForTesting(
            [&]() { return QStringList{temporary.filePath(QStringLiteral("nothing")), favorites}; });
        QString waitingText;
        bool disabledWhileFilling = false;
        fixture.main.onCreateMemberList = [&]() {
            waitingText = pleaseWaitText();
            disabledWhileFilling = !fixture.main.widget.isEnabled();
        };
        ToolCommands(fixture.main).mnuToolItem_Click(1);

        QCOMPARE(waitingText, QStringLiteral("ただいま、お気に入りを取込み中です"));
        QVERIFY(disabledWhileFilling);
        QVERIFY(fixture.main.widget.isEnabled());
        QCOMPARE(pleaseWaitText(), QString());
        QCOMPARE(fixture.main.memberListFills, QList<int>{fixture.current});
        QVERIFY(sameRequest(fixture.messages.last(), QStringLiteral("お気に入り取込みが終了しました。\r\n"),
                            QStringLiteral("お気に入り取込み終了画面"), MessageButtons::Ok, MessageIcon::Information));

        DirectoryStore store(fixture.directory.databasePath());
        const QList<GroupRecord> groups = store.groupsUnder(fixture.current);
        QCOMPARE(groups.size(), 1);
        QCOMPARE(groups.first().name, QStringLiteral("お気に入り"));
        const QString key = QStringLiteral("%1G").arg(groups.first().id);
        QCOMPARE(fixture.main.nodeText(key), QStringLiteral("お気に入り"));
        QCOMPARE(fixture.main.nodeParent(key), QStringLiteral("%1G").arg(fixture.current));
        const QList<MemberRecord> members = store.membersUnder(groups.first().id);
        QCOMPARE(members.size(), 2);
        QCOMPARE(members.at(0).phoneNumber, QStringLiteral("http://news.example.jp/"));
        QCOMPARE(members.at(1).phoneNumber, QStringLiteral("http://portal.example.jp/"));
        const QList<GroupRecord> tools = store.groupsUnder(groups.first().id);
        QCOMPARE(tools.size(), 1);
        QCOMPARE(fixture.main.nodeText(QStringLiteral("%1G").arg(tools.first().id)), QStringLiteral("Tools"));
        QCOMPARE(store.membersUnder(tools.first().id).first().phoneNumber,
                 QDir::toNativeSeparators(favorites + QStringLiteral("/Tools/Editor.lnk")));
    }

    void failedFavoritesGroupLeavesTheRootAlone()
    {
        Fixture fixture;
        QTemporaryDir temporary;
        const QString favorites = temporary.filePath(QStringLiteral("Favorites"));
        QVERIFY(writeFile(favorites + QStringLiteral("/a.url"), "URL=x"));
        setFavoritesCandidatesForTesting([&]() { return QStringList{favorites}; });
        fixture.main.clickNode(QStringLiteral("0G"));
        fixture.directory.execute(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON tblGroup "
                                                 "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        ToolCommands(fixture.main).mnuToolItem_Click(1);
        QCOMPARE(fixture.main.nodeText(QStringLiteral("0G")), QStringLiteral("ﾏｲﾌﾞｯｸ"));
        QCOMPARE(fixture.messages.requests().at(1).text, QStringLiteral("グループ登録に失敗しました"));
        QCOMPARE(DirectoryStore(fixture.directory.databasePath()).countMembersUnder(0), 0);
    }

    void cleanupAsksShowsThePleaseWaitWindowAndEnds()
    {
        Fixture fixture;
        fixture.directory.execute(
            QStringLiteral("INSERT INTO tblGroup (ID, ParentID, Name, SortNumber) VALUES (50, 49, 'x', 1)"));
        fixture.directory.addMember(50, QStringLiteral("lost"));
        fixture.directory.addMember(0, QStringLiteral("kept"));

        fixture.messages.answerNext(MessageAnswer::No);
        ToolCommands(fixture.main).mnuToolItem_Click(2);
        QVERIFY(sameRequest(fixture.messages.last(), QStringLiteral("登録ミスデータを削除します。\r\nよろしいですか？"),
                            QStringLiteral("登録ミスデータ削除確認画面"), MessageButtons::YesNo,
                            MessageIcon::Information));
        QVERIFY(DirectoryStore(fixture.directory.databasePath()).findGroup(50).has_value());

        ToolCommands(fixture.main).mnuToolItem_Click(2);
        QCOMPARE(fixture.messages.count(), 3);
        QVERIFY(sameRequest(fixture.messages.last(), QStringLiteral("登録ミスデータの削除が終了しました。\r\n"),
                            QStringLiteral("登録ミスデータ削除終了画面"), MessageButtons::Ok, MessageIcon::Information));
        DirectoryStore store(fixture.directory.databasePath());
        QVERIFY(!store.findGroup(50).has_value());
        QVERIFY(store.findGroup(fixture.current).has_value());
        QCOMPARE(store.countMembersUnder(50), 0);
        QCOMPARE(store.countMembersUnder(0), 1);
        QVERIFY(fixture.main.widget.isEnabled());
        // The main window is not refreshed after the cleanup.
        QVERIFY(fixture.main.memberListFills.isEmpty());
    }

    void cleanupOfAMissingDatabaseReportsIt()
    {
        Fixture fixture;
        program().databasePath = fixture.directory.filePath(QStringLiteral("gone.mdb"));
        ToolCommands(fixture.main).mnuToolItem_Click(2);
        QCOMPARE(fixture.messages.last().title, QStringLiteral("ﾃﾞｰﾀﾍﾞｰｽｵｰﾌﾟﾝｴﾗｰ"));
        QVERIFY(fixture.main.widget.isEnabled());
    }

    void cleanupOfADamagedDirectoryIsRefusedWithItsBox_data() { addDamagedDirectoryRows(); }
    void cleanupOfADamagedDirectoryIsRefusedWithItsBox()
    {
        QFETCH(bool, indexMismatch);
        Fixture fixture;
        program().databasePath = fixture.directory.filePath(QStringLiteral("damaged.mdb"));
        writeDamagedOf(program().databasePath, indexMismatch);
        const QByteArray before = readBytes(program().databasePath);
        ToolCommands(fixture.main).mnuToolItem_Click(2);
        QCOMPARE(fixture.messages.count(), 2);
        QVERIFY(sameRequest(fixture.messages.last(), DamagedBoxText, DamagedBoxTitle, MessageButtons::Ok,
                            MessageIcon::Critical));
        QCOMPARE(readBytes(program().databasePath), before);
        QVERIFY(pleaseWaitText().isEmpty());
        QVERIFY(fixture.main.widget.isEnabled());
    }

    void cleanupThatCannotGetItsTurnOnAServerNamesWhoHoldsIt()
    {
        if (testServerLocation().isEmpty())
            QSKIP("no PostgreSQL server for the tests (KOBARU_TEST_PG is not set)");
        Fixture fixture;
        TestDirectory server(TestBackend::Server);
        server.addMember(9999, QStringLiteral("迷子"));
        program().databasePath = server.databasePath();
        const int timeout = DirectoryStore::busyTimeoutMs();
        DirectoryStore::setBusyTimeoutMsForTesting(300);
        {
            // Another manager's transaction, on the local socket.
            const DatabaseLock lock(server.databasePath(), DatabaseLock::Kind::Writer);
            ToolCommands(fixture.main).mnuToolItem_Click(2);
        }
        DirectoryStore::setBusyTimeoutMsForTesting(timeout);
        QCOMPARE(fixture.messages.count(), 2);
        const QStringList lines = fixture.messages.last().text.split(QStringLiteral("\r\n"));
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines.at(0), QStringLiteral("ﾃﾞｰﾀﾍﾞｰｽが開けませんでした。"));
        QCOMPARE(lines.at(1), QStringLiteral("排他ﾛｯｸがされている可能性があります。"));
        const QString holder = parseServerLocation(server.databasePath())->user;
        QVERIFY2(lines.at(2).startsWith(holder + QStringLiteral(" が使用中です（"))
                     && lines.at(2).endsWith(QStringLiteral(" から）")),
                 qPrintable(lines.at(2)));
        QCOMPARE(fixture.messages.last().title, QStringLiteral("ﾃﾞｰﾀﾍﾞｰｽｵｰﾌﾟﾝｴﾗｰ"));
        QCOMPARE(DirectoryStore(server.databasePath()).countMembersUnder(9999), 1);
        QVERIFY(fixture.main.widget.isEnabled());
    }

    void droppedEmptyTextCreatesNothingWhileBlanksAreAName_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("created");
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("blanks") << QStringLiteral("  ") << true;
        QTest::newRow("full-width blank") << QStringLiteral("\u3000") << true;
    }
    void droppedEmptyTextCreatesNothingWhileBlanksAreAName()
    {
        QFETCH(QString, text);
        QFETCH(bool, created);
        Fixture fixture;
        QMimeData data;
        data.setText(text);
        QCOMPARE(ToolCommands::canImportDrop(data), created);
        ToolCommands(fixture.main).importDrop(data);
        const QList<MemberRecord> members = DirectoryStore(fixture.directory.databasePath()).membersUnder(fixture.current);
        QCOMPARE(members.size(), created ? 1 : 0);
        if (created) {
            QCOMPARE(members.first().name, text);
            QCOMPARE(members.first().phoneNumber, text);
        }
        QCOMPARE(fixture.messages.count(), 0);
        QCOMPARE(DirectoryStore(fixture.directory.databasePath()).countMembersUnder(0), 0);
    }

    void droppedTextBecomesAMemberOfTheCurrentGroup()
    {
        Fixture fixture;
        QMimeData data;
        data.setText(QStringLiteral("内線表の見方は総務部の掲示板をご覧ください（2024年版）"));
        QVERIFY(ToolCommands::canImportDrop(data));
        ToolCommands(fixture.main).importDrop(data);
        const QList<MemberRecord> members = DirectoryStore(fixture.directory.databasePath()).membersUnder(fixture.current);
        QCOMPARE(members.size(), 1);
        QCOMPARE(members.first().name, QStringLiteral("内線表の見方は総務部の掲示板を"));
        QCOMPARE(members.first().phoneNumber, data.text());
        QCOMPARE(fixture.main.memberListFills, QList<int>{fixture.current});
    }

    void droppedFilesAndFoldersAreImported()
    {
        Fixture fixture;
        QTemporaryDir temporary;
        QVERIFY(writeFile(temporary.filePath(QStringLiteral("Manual.pdf")), "pdf"));
        QVERIFY(writeFile(temporary.filePath(QStringLiteral("Shared/Sub/readme.txt")), "text"));
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(temporary.filePath(QStringLiteral("Shared"))),
                      QUrl::fromLocalFile(temporary.filePath(QStringLiteral("Manual.pdf")))});
        // File managers offer the paths as text too.
        data.setText(temporary.filePath(QStringLiteral("Shared")));
        QString waitingText;
        fixture.main.onCreateMemberList = [&]() { waitingText = pleaseWaitText(); };
        ToolCommands(fixture.main).importDrop(data);
        QCOMPARE(waitingText, QStringLiteral("ただいまファイルを登録中です"));
        DirectoryStore store(fixture.directory.databasePath());
        QCOMPARE(store.membersUnder(fixture.current).size(), 1);
        QCOMPARE(store.membersUnder(fixture.current).first().name, QStringLiteral("Manual.pdf"));
        const QList<GroupRecord> shared = store.groupsUnder(fixture.current);
        QCOMPARE(shared.size(), 1);
        QCOMPARE(fixture.main.addedNodes.size(), 2);
        QCOMPARE(fixture.main.addedNodes.first(),
                 QStringLiteral("%1G>%2G:Shared").arg(fixture.current).arg(shared.first().id));
        QVERIFY(fixture.main.widget.isEnabled());
        QCOMPARE(pleaseWaitText(), QString());
    }

    // The box of each entry that cannot be recorded shows as the entry
    // fails, one after the other, titled with the program's title.
    void entriesADropCannotRecordShowTheirBoxesInTurn()
    {
        Fixture fixture;
        program().applicationTitle = QStringLiteral("「Kobaru」管理帳 ver.1.1.1");
        QTemporaryDir temporary;
        QVERIFY(writeFile(temporary.filePath(QStringLiteral("a.txt")), "a"));
        QVERIFY(writeFile(temporary.filePath(QStringLiteral("Folder/inner.txt")), "x"));
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(temporary.filePath(QStringLiteral("a.txt"))),
                      QUrl::fromLocalFile(temporary.filePath(QStringLiteral("Folder")))});
        const int timeout = DirectoryStore::busyTimeoutMs();
        DirectoryStore::setBusyTimeoutMsForTesting(100);
        // Each box stands alone: the please-wait window is hidden while it
        // shows, and back for the work that follows.
        QList<bool> pleaseWaitAtBox;
        fixture.messages.whenShown([&](const MessageRequest &) { pleaseWaitAtBox << pleaseWaitShown(); });
        {
            const DatabaseLock lock(fixture.directory.databasePath(), DatabaseLock::Kind::Writer);
            ToolCommands(fixture.main).importDrop(data);
        }
        fixture.messages.whenShown({});
        QCOMPARE(pleaseWaitAtBox, QList<bool>({false, false}));
        QVERIFY(!pleaseWaitShown());
        DirectoryStore::setBusyTimeoutMsForTesting(timeout);
        QCOMPARE(fixture.messages.count(), 2);
        QVERIFY(sameRequest(fixture.messages.requests().at(0), QStringLiteral("メンバー a.txt の登録に失敗しました"),
                            QStringLiteral("「Kobaru」管理帳 ver.1.1.1"), MessageButtons::Ok, MessageIcon::None));
        QVERIFY(sameRequest(fixture.messages.requests().at(1), QStringLiteral("グループ登録に失敗しました"),
                            QStringLiteral("「Kobaru」管理帳 ver.1.1.1"), MessageButtons::Ok, MessageIcon::None));
        QCOMPARE(fixture.main.memberListFills, QList<int>{fixture.current});
    }

    // A dropped text whose directory cannot be opened names the member it
    // would have made, its name cut as the import cuts it.
    void droppedTextOnAnUnreadableDirectoryNamesTheCutName()
    {
        Fixture fixture;
        program().applicationTitle = QStringLiteral("「Kobaru」管理帳 ver.1.1.1");
        QTemporaryDir temporary;
        const QString notADirectory = temporary.filePath(QStringLiteral("junk.mdb"));
        QVERIFY(writeFile(notADirectory, QByteArray(4096, 'x')));
        program().databasePath = notADirectory;
        QMimeData data;
        data.setText(QStringLiteral("内線表の見方は総務部の掲示板をご覧ください"));
        ToolCommands(fixture.main).importDrop(data);
        QCOMPARE(fixture.messages.count(), 1);
        QVERIFY(sameRequest(fixture.messages.last(),
                            QStringLiteral("メンバー 内線表の見方は総務部の掲示板を の登録に失敗しました"),
                            QStringLiteral("「Kobaru」管理帳 ver.1.1.1"), MessageButtons::Ok, MessageIcon::None));
    }

    void dropWithoutADatabaseChangesNothing()
    {
        FakeMainWindow main;
        program().databasePath.clear();
        QMimeData data;
        data.setText(QStringLiteral("text"));
        ToolCommands(main).importDrop(data);
        QVERIFY(main.memberListFills.isEmpty());
        QMimeData nothing;
        QVERIFY(!ToolCommands::canImportDrop(nothing));
    }
};

QTEST_MAIN(ToolCommandsTest)
#include "test_tool_commands.moc"
