// Start-up, the group tree and the Help menu of the manager's main window.
#include "tests/manager/ManagerTestSupport.h"
#include "tests/support/MissingServerDriver.h"
#include "tests/support/DamagedDirectory.h"
#include "tests/support/WalHolder.h"

#include "common/core/DirectoryStore.h"
#include "common/core/HelpFile.h"
#include "common/ui/JapaneseFonts.h"
#include "common/core/Keys.h"
#include "common/core/Location.h"
#include "manager/windows/MemberImages.h"
#include "tests/support/RecordingMessageService.h"
#include "tests/support/RecordingShellOpener.h"
#include "tests/support/TestDirectory.h"
#include "tests/support/TestFiles.h"
#include "common/ui/Twips.h"
#include "manager/windows/frmFind.h"
#include "manager/logic/PhoneListExport.h"
#include "tests/manager/PhoneListOf.h"
#include "common/core/Cp932.h"

#include <QAction>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace vorla;

using namespace frmMainTexts;

class FrmMainTest : public QObject {
    Q_OBJECT

private:
    static bool toolsEnabled(const frmMain &window)
    {
        return window.findChild<QAction *>(QStringLiteral("mnuFind"))->isEnabled()
            && window.findChild<QAction *>(QStringLiteral("mnuFindNumber"))->isEnabled()
            && window.findChild<QMenu *>(QStringLiteral("mnuTool"))->menuAction()->isEnabled();
    }
    static bool toolsDisabled(const frmMain &window)
    {
        return !window.findChild<QAction *>(QStringLiteral("mnuFind"))->isEnabled()
            && !window.findChild<QAction *>(QStringLiteral("mnuFindNumber"))->isEnabled()
            && !window.findChild<QMenu *>(QStringLiteral("mnuTool"))->menuAction()->isEnabled();
    }
    static void verifyNoDatabase(const frmMain &window)
    {
        QCOMPARE(window.tvwGroup->topLevelItemCount(), 0);
        QCOMPARE(window.lvwMember->topLevelItemCount(), 0);
        QCOMPARE(window.lblFileName->text(), OpenFilePrompt);
        QVERIFY(toolsDisabled(window));
        QCOMPARE(window.windowTitle(), expectedCaption(keys::RootGroupName));
        QCOMPARE(program().databasePath, QString());
    }
    static void verifyRootShown(const frmMain &window, const QString &path)
    {
        QTreeWidgetItem *root = window.tvwGroup->topLevelItem(0);
        QVERIFY(root);
        QCOMPARE(GroupTreeWidget::keyOf(root), keys::RootGroupKey);
        QCOMPARE(root->text(0), keys::RootGroupName);
        QVERIFY(root->isExpanded());
        QCOMPARE(window.tvwGroup->currentItem(), root);
        QVERIFY(root->isSelected());
        QVERIFY(showsImage(window, root, MemberImages::OpenGroup));
        QCOMPARE(window.lvwParentID(), 0);
        QVERIFY(toolsEnabled(window));
        QCOMPARE(window.lblFileName->text(), OpenFilePrompt + path);
        QCOMPARE(window.windowTitle(), expectedCaption(keys::RootGroupName));
        QCOMPARE(program().databasePath, path);
    }

private Q_SLOTS:
    void initTestCase() { installJapaneseFontSubstitutions(); }

    void startWithoutUsableCommandLineOpensNoDatabase_data()
    {
        QTest::addColumn<QString>("commandLine");
        QTest::newRow("empty") << QString();
        QTest::newRow("missing file") << QStringLiteral("/no/such/folder/電話帳.mdb");
        QTest::newRow("a folder") << QStringLiteral("/");
    }
    void startWithoutUsableCommandLineOpensNoDatabase()
    {
        QFETCH(QString, commandLine);
        WorkingFolder folder;
        TestDirectory named; // what the settings would name: never opened
        QFile::copy(named.databasePath(), folder.settingsDatabase());
        RecordingMessageService messages;
        frmMain window(commandLine);
        verifyNoDatabase(window);
        QCOMPARE(messages.count(), 0);
        QCOMPARE(window.lvwParentID(), 0);
    }

    void startWithDatabaseShowsTheRootExpandedAndSelected()
    {
        WorkingFolder folder;
        TestDirectory directory;
        const int general = directory.addGroup(0, QStringLiteral("総務部"), 1);
        directory.addGroup(general, QStringLiteral("人事課"), 1);
        const int sales = directory.addGroup(0, QStringLiteral("営業部"), 2);
        const int alice = directory.addMember(0, QStringLiteral("受付"), QStringLiteral("100"), 1);
        RecordingMessageService messages;
        frmMain window(directory.databasePath());
        verifyRootShown(window, directory.databasePath());
        QCOMPARE(listKeys(*window.lvwMember),
                 QStringList({keys::memberKey(alice), keys::groupKey(general), keys::groupKey(sales)}));
        QCOMPARE(messages.count(), 0);
    }

    void serverLocationWithAPasswordIsRefusedBeforeConnecting()
    {
        WorkingFolder folder;
        RecordingMessageService messages;
        frmMain window(QStringLiteral("postgresql://vorla:secret@192.0.2.1/phone"));
        verifyNoDatabase(window);
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.last().text, QStringLiteral("接続先にﾊﾟｽﾜｰﾄﾞは書けません。\r\n"
                                                      "ﾊﾟｽﾜｰﾄﾞはﾊﾟｽﾜｰﾄﾞﾌｧｲﾙ(.pgpass)に置いてください。"));
        QCOMPARE(messages.last().title, QStringLiteral("ﾃﾞｰﾀﾍﾞｰｽｵｰﾌﾟﾝｴﾗｰ"));
        QCOMPARE(messages.last().icon, MessageIcon::Critical);
    }

    void unreachableServerIsReportedAsAFileThatCannotBeOpened()
    {
        WorkingFolder folder;
        QTemporaryDir nowhere;
        RecordingMessageService messages;
        frmMain window(QStringLiteral("postgresql://kobaru@/phone?host=") + nowhere.path());
        verifyNoDatabase(window);
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.last().text,
                 QStringLiteral("ﾃﾞｰﾀﾍﾞｰｽが開けませんでした。\r\n排他ﾛｯｸがされている可能性があります。"));
    }

    void serverLocationWithoutTheDriverNamesThePackageToInstall()
    {
        WorkingFolder folder;
        QTemporaryDir nowhere;
        const MissingServerDriver missing;
        RecordingMessageService messages;
        frmMain window(QStringLiteral("postgresql://kobaru@/phone?host=") + nowhere.path());
        verifyNoDatabase(window);
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.last().text,
                 QStringLiteral("ﾃﾞｰﾀﾍﾞｰｽｻｰﾊﾞｰに接続できません。\r\nlibqt6sql6-psql をｲﾝｽﾄｰﾙしてください。"));
        QCOMPARE(messages.last().title, QStringLiteral("ﾃﾞｰﾀﾍﾞｰｽｵｰﾌﾟﾝｴﾗｰ"));
        QCOMPARE(messages.last().buttons, MessageButtons::Ok);
        QCOMPARE(messages.last().icon, MessageIcon::Critical);
    }

    void serverDirectoryOpensAndTheLabelShowsItsLocation()
    {
        if (testServerLocation().isEmpty())
            QSKIP("no PostgreSQL server for the tests (KOBARU_TEST_PG is not set)");
        WorkingFolder folder;
        TestDirectory directory(TestBackend::Server);
        const int general = directory.addGroup(0, QStringLiteral("総務部"), 1);
        RecordingMessageService messages;
        frmMain window(directory.databasePath());
        verifyRootShown(window, directory.databasePath());
        QCOMPARE(listKeys(*window.lvwMember), QStringList({keys::groupKey(general)}));
        QCOMPARE(window.findChild<QLabel *>(QStringLiteral("lblFileName"))->text(),
                 OpenFilePrompt + directory.databasePath());
        QCOMPARE(messages.count(), 0);
    }

    void loginWithoutTheGrantsGetsItsOwnBoxNotTheLockBox_data()
    {
        QTest::addColumn<bool>("mayConnect");
        QTest::newRow("may not connect") << false;
        QTest::newRow("may connect, not read") << true;
    }
    void loginWithoutTheGrantsGetsItsOwnBoxNotTheLockBox()
    {
        QFETCH(bool, mayConnect);
        if (testServerLocation().isEmpty())
            QSKIP("no PostgreSQL server for the tests (KOBARU_TEST_PG is not set)");
        WorkingFolder folder;
        TestDirectory directory(TestBackend::Server);
        directory.addGroup(0, QStringLiteral("総務部"), 1);
        const QString stranger = makeTestLogin(QStringLiteral("stranger"));
        if (mayConnect)
            directory.execute(QStringLiteral("GRANT CONNECT ON DATABASE %1 TO %2")
                                  .arg(parseServerLocation(directory.databasePath())->databaseName, stranger));
        RecordingMessageService messages;
        frmMain window(locationAs(directory.databasePath(), stranger));
        verifyNoDatabase(window);
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.last().text,
                 QStringLiteral("このﾃﾞｰﾀﾍﾞｰｽを読む権限がありません。\r\n管理者に連絡してください。"));
        QCOMPARE(messages.last().title, QStringLiteral("ﾃﾞｰﾀﾍﾞｰｽｵｰﾌﾟﾝｴﾗｰ"));
        QCOMPARE(messages.last().buttons, MessageButtons::Ok);
        QCOMPARE(messages.last().icon, MessageIcon::Critical);
    }

    void listColumnsHaveTheirHeadersAndWidths()
    {
        WorkingFolder folder;
        RecordingMessageService messages;
        frmMain window{QString()};
        const QStringList headers{ColumnName, ColumnKind, ColumnNumber, ColumnMemo};
        const int widths[] = {1500, 500, 1200, 50000};
        QCOMPARE(window.lvwMember->columnCount(), 4);
        for (int column = 0; column < 4; ++column) {
            QCOMPARE(window.lvwMember->headerItem()->text(column), headers.at(column));
            QCOMPARE(window.lvwMember->columnWidth(column), twips::toPixelsX(widths[column]));
        }
        QVERIFY(!window.lvwMember->rootIsDecorated());
        QCOMPARE(window.lvwMember->selectionMode(), QAbstractItemView::ExtendedSelection);
        QVERIFY(!window.lvwMember->isSortingEnabled());
    }

    void commandLineArgumentsJoinIntoOnePath()
    {
        QCOMPARE(commandLinePath({QStringLiteral("Vorla")}), QString());
        QCOMPARE(commandLinePath({QStringLiteral("Vorla"), QStringLiteral("/共有/電話"), QStringLiteral("帳.mdb")}),
                 QStringLiteral("/共有/電話 帳.mdb"));
    }

    void pathWithBlanksOpens()
    {
        WorkingFolder folder;
        TestDirectory directory;
        const QString path = directory.filePath(QStringLiteral("社内 電話帳 2024.mdb"));
        QVERIFY(QFile::copy(directory.databasePath(), path));
        RecordingMessageService messages;
        frmMain window(path);
        verifyRootShown(window, path);
    }

    void foreignFileIsReportedLeftAloneAndTheManagerStartsEmpty_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("sqlite");
        QTest::addColumn<QStringList>("statements");
        QTest::newRow("text") << QByteArray("DatabaseFile=x\r\n") << false << QStringList();
        QTest::newRow("sqlite without the tables")
            << QByteArray() << true << QStringList{QStringLiteral("DROP TABLE tblGroup")};
        QTest::newRow("groups that cannot be read")
            << QByteArray() << true
            << QStringList{QStringLiteral(
                               "INSERT INTO tblGroup (ID, ParentID, Name, SortNumber) VALUES (1, 0, 'x', 1)"),
                           QStringLiteral("ALTER TABLE tblGroup RENAME TO tblGroupRows"),
                           QStringLiteral("CREATE VIEW tblGroup AS SELECT ID, ParentID, PersonalID, Name, PhoneNumber, "
                                          "FaxNumber, abs(-9223372036854775807 - 1) AS SortNumber, MemberSort "
                                          "FROM tblGroupRows")};
    }
    void foreignFileIsReportedLeftAloneAndTheManagerStartsEmpty()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, sqlite);
        QFETCH(QStringList, statements);
        WorkingFolder folder;
        TestDirectory directory;
        QString path = directory.filePath(QStringLiteral("foreign.mdb"));
        if (sqlite) {
            for (const QString &statement : statements)
                directory.execute(statement);
            path = directory.databasePath();
        } else {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        QFile before(path);
        QVERIFY(before.open(QIODevice::ReadOnly));
        const QByteArray bytes = before.readAll();
        before.close();

        RecordingMessageService messages;
        frmMain window(path);
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.last().text,
                 QStringLiteral("ﾃﾞｰﾀﾍﾞｰｽが開けませんでした。\r\n排他ﾛｯｸがされている可能性があります。"));
        QCOMPARE(messages.last().title, QStringLiteral("ﾃﾞｰﾀﾍﾞｰｽｵｰﾌﾟﾝｴﾗｰ"));
        QCOMPARE(messages.last().icon, MessageIcon::Critical);
        verifyNoDatabase(window);
        QVERIFY(before.open(QIODevice::ReadOnly));
        QCOMPARE(before.readAll(), bytes);
    }

    void damagedFileIsNamedLeftAloneAndTheManagerStartsEmpty_data()
    {
        QTest::addColumn<bool>("brokenHeader");
        QTest::newRow("pages overwritten") << false;
        QTest::newRow("header SQLite cannot read") << true;
    }
    void damagedFileIsNamedLeftAloneAndTheManagerStartsEmpty()
    {
        QFETCH(bool, brokenHeader);
        WorkingFolder folder;
        TestDirectory directory;
        const QString path = directory.filePath(QStringLiteral("damaged.mdb"));
        if (brokenHeader)
            QVERIFY(writeFile(path, BrokenHeaderFile));
        else
            writeDamagedDirectory(path);
        const QByteArray bytes = readBytes(path);

        RecordingMessageService messages;
        frmMain window(path);
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.last().text, DamagedBoxText);
        QCOMPARE(messages.last().title, DamagedBoxTitle);
        QCOMPARE(messages.last().buttons, MessageButtons::Ok);
        QCOMPARE(messages.last().icon, MessageIcon::Critical);
        verifyNoDatabase(window);
        QCOMPARE(readBytes(path), bytes);
    }

    void walFileAnotherToolHoldsOpensSearchesExportsAndStaysAsItWas()
    {
        WorkingFolder folder;
        TestDirectory directory;
        const int general = directory.addGroup(0, QStringLiteral("総務部"), 1);
        directory.addMember(general, QStringLiteral("山田"), QStringLiteral("100"), 1);
        WalHolder tool(directory.databasePath());
        QCOMPARE(tool.journalMode(), QStringLiteral("wal"));
        const auto before = fileState(directory.databasePath());
        // From here on a write would show in the file's modification time.
        QTRY_VERIFY(fileClockHasPassed(directory.filePath(QStringLiteral("clock.probe")), before.second));

        RecordingMessageService messages;
        {
            frmMain window(directory.databasePath());
            verifyRootShown(window, directory.databasePath());
            window.CreateMemberList(general);
            QCOMPARE(window.lvwMember->topLevelItemCount(), 1);
            frmFind find(window);
            find.txtKey->setText(QStringLiteral("山"));
            find.search();
        }
        makePhoneListOf(directory.databasePath(), 20, 4, directory.filePath(QStringLiteral("g.csv")),
                        directory.filePath(QStringLiteral("m.csv")), directory.filePath(QStringLiteral("b.csv")));
        QCOMPARE(messages.count(), 0);
        QVERIFY(readBytes(directory.filePath(QStringLiteral("m.csv"))).contains(cp932::encode(QStringLiteral("山田"))));
        QVERIFY(fileState(directory.databasePath()) == before);
        QCOMPARE(tool.journalMode(), QStringLiteral("wal"));
    }

    void emptyGroupTableShowsTheRootAloneWithItsMembers()
    {
        WorkingFolder folder;
        TestDirectory directory;
        const int member = directory.addMember(0, QStringLiteral("代表"), QStringLiteral("0"));
        RecordingMessageService messages;
        frmMain window(directory.databasePath());
        QCOMPARE(treeOutline(*window.tvwGroup), QStringList({keys::RootGroupKey}));
        verifyRootShown(window, directory.databasePath());
        QVERIFY(showsImage(window, window.tvwGroup->topLevelItem(0), MemberImages::OpenGroup));
        QCOMPARE(listKeys(*window.lvwMember), QStringList({keys::memberKey(member)}));
    }

    void groupsThatCannotReachTheRootNeverAppear()
    {
        WorkingFolder folder;
        TestDirectory directory;
        const int kept = directory.addGroup(0, QStringLiteral("総務部"), 1);
        const int first = directory.addGroup(0, QStringLiteral("輪A"));
        const int second = directory.addGroup(first, QStringLiteral("輪B"));
        // A ParentID loop, a group under a missing group, and a stored row
        // that claims the root's own ID.
        directory.execute(QStringLiteral("UPDATE tblGroup SET ParentID=%1 WHERE ID=%2").arg(second).arg(first));
        const int orphan = directory.addGroup(9999, QStringLiteral("迷子"));
        directory.addGroup(orphan, QStringLiteral("迷子の子"));
        directory.execute(QStringLiteral("INSERT INTO tblGroup (ID, ParentID, Name) VALUES (0, 0, '零')"));
        RecordingMessageService messages;
        frmMain window(directory.databasePath());
        QCOMPARE(treeOutline(*window.tvwGroup), QStringList({keys::RootGroupKey, "  " + keys::groupKey(kept)}));
    }

    void rootIsShownWhenNoGroupLiesDirectlyUnderIt()
    {
        WorkingFolder folder;
        TestDirectory directory;
        const int orphan = directory.addGroup(77, QStringLiteral("迷子"));
        directory.addGroup(orphan, QStringLiteral("迷子の子"));
        RecordingMessageService messages;
        frmMain window(directory.databasePath());
        verifyRootShown(window, directory.databasePath());
        QCOMPARE(treeOutline(*window.tvwGroup), QStringList({keys::RootGroupKey}));

        // The build itself adds no root for such a directory.
        window.tvwGroup->clear();
        window.CreateList();
        QCOMPARE(window.tvwGroup->topLevelItemCount(), 0);
    }

    void groupsFollowTheirSortNumbersWithSubtreesInPlace()
    {
        WorkingFolder folder;
        TestDirectory directory;
        const int third = directory.addGroup(0, QStringLiteral("C"), 3);
        const int first = directory.addGroup(0, QStringLiteral("A"), 1);
        const int second = directory.addGroup(0, QStringLiteral("B"), 2);
        const int underThird = directory.addGroup(third, QStringLiteral("C1"), 1);
        const int underFirstLate = directory.addGroup(first, QStringLiteral("A2"), 5);
        const int underFirstEarly = directory.addGroup(first, QStringLiteral("A1"), 4);
        const int deep = directory.addGroup(underFirstEarly, QStringLiteral("A1a"), 1);
        const int sameNumber = directory.addGroup(second, QStringLiteral("B1"), 1);
        const int sameNumberLater = directory.addGroup(second, QStringLiteral("B2"), 1);
        RecordingMessageService messages;
        frmMain window(directory.databasePath());
        const auto at = [](int depth, int id) { return QString(depth * 2, u' ') + keys::groupKey(id); };
        QCOMPARE(treeOutline(*window.tvwGroup),
                 QStringList({keys::RootGroupKey, at(1, first), at(2, underFirstEarly), at(3, deep),
                              at(2, underFirstLate), at(1, second), at(2, sameNumber), at(2, sameNumberLater),
                              at(1, third), at(2, underThird)}));
        QCOMPARE(nodeOf(window, keys::groupKey(deep))->text(0), QStringLiteral("A1a"));
        QVERIFY(showsImage(window, nodeOf(window, keys::groupKey(deep)), MemberImages::CloseGroup));
    }

    void clickAtDepthThreeShowsTheGroupAndNamesItsPath()
    {
        WorkingFolder folder;
        TestDirectory directory;
        const int general = directory.addGroup(0, QStringLiteral("総務部"));
        const int personnel = directory.addGroup(general, QStringLiteral("人事課"));
        const int team = directory.addGroup(personnel, QStringLiteral("採用係"));
        const int member = directory.addMember(team, QStringLiteral("山田"), QStringLiteral("1234"));
        RecordingMessageService messages;
        frmMain window(directory.databasePath());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        nodeOf(window, keys::groupKey(general))->setExpanded(true);
        nodeOf(window, keys::groupKey(personnel))->setExpanded(true);
        QTreeWidgetItem *node = nodeOf(window, keys::groupKey(team));
        clickItem(window.tvwGroup, node);
        QCOMPARE(window.windowTitle(), expectedCaption(QStringLiteral("ﾏｲﾌﾞｯｸ\\総務部\\人事課\\採用係")));
        QCOMPARE(window.selectedNodePath(), QStringLiteral("ﾏｲﾌﾞｯｸ\\総務部\\人事課\\採用係"));
        QCOMPARE(window.lvwParentID(), team);
        QCOMPARE(listKeys(*window.lvwMember), QStringList({keys::memberKey(member)}));
        QVERIFY(showsImage(window, node, MemberImages::OpenGroup));
    }

    void expandedImageFollowsTheLastClickedGroup()
    {
        WorkingFolder folder;
        TestDirectory directory;
        const int a = directory.addGroup(0, QStringLiteral("A"), 1);
        directory.addGroup(a, QStringLiteral("A1"));
        const int b = directory.addGroup(0, QStringLiteral("B"), 2);
        directory.addGroup(b, QStringLiteral("B1"));
        RecordingMessageService messages;
        frmMain window(directory.databasePath());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTreeWidgetItem *root = nodeOf(window, keys::RootGroupKey);
        QTreeWidgetItem *nodeA = nodeOf(window, keys::groupKey(a));
        QTreeWidgetItem *nodeB = nodeOf(window, keys::groupKey(b));
        nodeA->setExpanded(true);
        nodeB->setExpanded(true);
        clickItem(window.tvwGroup, nodeA);
        QVERIFY(showsImage(window, nodeA, MemberImages::OpenGroup));
        clickItem(window.tvwGroup, nodeB);
        QVERIFY(showsImage(window, nodeA, MemberImages::CloseGroup));
        QVERIFY(showsImage(window, nodeB, MemberImages::OpenGroup));
        // The root was never clicked: expanded and no longer selected, it
        // shows its image.
        QVERIFY(showsImage(window, root, MemberImages::CloseGroup));

        // Moving the selection without a click: each shows its selected image
        // while selected, B its expanded image otherwise.
        window.tvwGroup->setCurrentItem(nodeA);
        QVERIFY(showsImage(window, nodeA, MemberImages::OpenGroup));
        QVERIFY(showsImage(window, nodeB, MemberImages::OpenGroup));
        nodeB->setExpanded(false);
        QVERIFY(showsImage(window, nodeB, MemberImages::CloseGroup));
        window.tvwGroup->setCurrentItem(nodeB);
        QVERIFY(showsImage(window, nodeB, MemberImages::OpenGroup));
        QVERIFY(showsImage(window, nodeA, MemberImages::CloseGroup));
        // Expanding by the button changes neither the list nor the caption.
        const QString caption = window.windowTitle();
        nodeA->setExpanded(false);
        nodeA->setExpanded(true);
        QCOMPARE(window.windowTitle(), caption);
        QCOMPARE(window.lvwParentID(), b);
    }

    void keyboardSelectionShowsTheGroup()
    {
        WorkingFolder folder;
        TestDirectory directory;
        const int a = directory.addGroup(0, QStringLiteral("A"), 1);
        const int member = directory.addMember(a, QStringLiteral("m"));
        RecordingMessageService messages;
        frmMain window(directory.databasePath());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.tvwGroup->setFocus();
        QTest::keyClick(window.tvwGroup, Qt::Key_Down);
        QCOMPARE(window.selectedNodeKey(), keys::groupKey(a));
        QCOMPARE(window.lvwParentID(), a);
        QCOMPARE(listKeys(*window.lvwMember), QStringList({keys::memberKey(member)}));
        QCOMPARE(window.windowTitle(), expectedCaption(QStringLiteral("ﾏｲﾌﾞｯｸ\\A")));
    }

    // Only the left button chooses a node: the tree's selection, the list,
    // the caption and the images stay as they were for the others.
    void otherButtonsLeaveTheChosenGroup_data()
    {
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::newRow("right") << Qt::RightButton;
        QTest::newRow("middle") << Qt::MiddleButton;
    }
    void otherButtonsLeaveTheChosenGroup()
    {
        QFETCH(Qt::MouseButton, button);
        WorkingFolder folder;
        TestDirectory directory;
        const int a = directory.addGroup(0, QStringLiteral("A"), 1);
        const int b = directory.addGroup(0, QStringLiteral("B"), 2);
        directory.addMember(b, QStringLiteral("m"));
        RecordingMessageService messages;
        frmMain window(directory.databasePath());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTreeWidgetItem *nodeA = nodeOf(window, keys::groupKey(a));
        QTreeWidgetItem *nodeB = nodeOf(window, keys::groupKey(b));
        clickItem(window.tvwGroup, nodeA);
        clickItem(window.tvwGroup, nodeB, button);
        const QPoint at = visiblePointOf(window.tvwGroup, nodeB);
        QTest::mouseDClick(window.tvwGroup->viewport(), button, {}, at);
        QCOMPARE(window.tvwGroup->currentItem(), nodeA);
        QVERIFY(nodeA->isSelected());
        QVERIFY(!nodeB->isSelected());
        QVERIFY(!nodeB->isExpanded());
        QCOMPARE(window.lvwParentID(), a);
        QCOMPARE(window.lvwMember->topLevelItemCount(), 0);
        QCOMPARE(window.windowTitle(), expectedCaption(QStringLiteral("ﾏｲﾌﾞｯｸ\\A")));
        QVERIFY(showsImage(window, nodeA, MemberImages::OpenGroup));
        QVERIFY(showsImage(window, nodeB, MemberImages::CloseGroup));
    }

    // A chain of groups under the root deeper than a node may be expanded
    // (鎖1 one level below the root, 鎖n n levels), and the group 営業部
    // after it.
    void keysThroughADeepChainKeepTheCurrentNodeShown_data()
    {
        QTest::addColumn<QString>("route");
        QTest::newRow("right down the chain") << QStringLiteral("right");
        QTest::newRow("down through the expanded chain") << QStringLiteral("down");
        QTest::newRow("up from below the expanded chain") << QStringLiteral("up");
    }
    void keysThroughADeepChainKeepTheCurrentNodeShown()
    {
        QFETCH(QString, route);
        constexpr int ChainLength = GroupTreeWidget::MaxExpandedDepth + 5;
        WorkingFolder folder;
        TestDirectory directory;
        directory.execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                         "INSERT INTO tblGroup (ID, ParentID, Name, SortNumber) "
                                         "SELECT i, i - 1, '鎖' || i, 1 FROM n")
                              .arg(ChainLength));
        const int sales = directory.addGroup(0, QStringLiteral("営業部"), 2);
        RecordingMessageService messages;
        frmMain window(directory.databasePath());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        GroupTreeWidget *tree = window.tvwGroup;
        tree->setFocus();
        // The node the keys made current is the one selected, drawn in
        // view with its whole label, and the group the list and the caption
        // show.
        const auto problemAfter = [&](Qt::Key key) -> QString {
            QTest::keyClick(tree, key);
            QTreeWidgetItem *current = tree->currentItem();
            if (!current || !current->isSelected() || tree->selectedItems().size() != 1)
                return QStringLiteral("no node current and selected");
            if (!tree->viewport()->rect().contains(tree->labelRect(tree->currentIndex())))
                return GroupTreeWidget::keyOf(current) + QStringLiteral(": label out of view");
            if (window.windowTitle() != expectedCaption(GroupTreeWidget::fullPath(current))
                || window.lvwParentID() != keys::idOfKey(GroupTreeWidget::keyOf(current)))
                return GroupTreeWidget::keyOf(current) + QStringLiteral(": another group shown");
            return {};
        };
        const QString deepestShown = keys::groupKey(GroupTreeWidget::MaxExpandedDepth + 1);
        if (route == QStringLiteral("right")) {
            // Each node is expanded by one press and entered by the next,
            // down to the first node that may not be expanded.
            for (int press = 0; press < 2 * ChainLength; ++press) {
                const QString problem = problemAfter(Qt::Key_Right);
                QVERIFY2(problem.isEmpty(), qPrintable(problem));
            }
            QCOMPARE(window.selectedNodeKey(), deepestShown);
        } else {
            QTest::keyClick(tree, Qt::Key_Asterisk);
            QCOMPARE(window.selectedNodeKey(), keys::RootGroupKey);
            if (route == QStringLiteral("down")) {
                for (int press = 0; press <= GroupTreeWidget::MaxExpandedDepth + 1; ++press) {
                    const QString problem = problemAfter(Qt::Key_Down);
                    QVERIFY2(problem.isEmpty(), qPrintable(problem));
                }
                QCOMPARE(window.selectedNodeKey(), keys::groupKey(sales));
            } else {
                clickItem(tree, nodeOf(window, keys::groupKey(sales)));
                QCOMPARE(window.lvwParentID(), sales);
                const QString problem = problemAfter(Qt::Key_Up);
                QVERIFY2(problem.isEmpty(), qPrintable(problem));
                QCOMPARE(window.selectedNodeKey(), deepestShown);
            }
        }
        // The tree scrolled across to the deep label, and back to the top
        // level's labels.
        QVERIFY(tree->horizontalScrollBar()->isVisible());
        QVERIFY(tree->horizontalScrollBar()->value() > 0);
        QTest::keyClick(tree, Qt::Key_Home);
        QCOMPARE(window.selectedNodeKey(), keys::RootGroupKey);
        QCOMPARE(tree->horizontalScrollBar()->value(), 0);
        QCOMPARE(messages.count(), 0);
    }

    void pressBelowTheLastNodeLeavesTheChosenGroup()
    {
        WorkingFolder folder;
        TestDirectory directory;
        const int a = directory.addGroup(0, QStringLiteral("A"), 1);
        directory.addMember(a, QStringLiteral("m"));
        RecordingMessageService messages;
        frmMain window(directory.databasePath());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTreeWidgetItem *nodeA = nodeOf(window, keys::groupKey(a));
        clickItem(window.tvwGroup, nodeA);
        QWidget *viewport = window.tvwGroup->viewport();
        const QPoint below(viewport->width() / 3, viewport->height() - 5);
        QVERIFY(!window.tvwGroup->itemAt(below));
        QTest::mouseClick(viewport, Qt::LeftButton, {}, below);
        QTest::mouseDClick(viewport, Qt::LeftButton, {}, below);
        QCOMPARE(window.tvwGroup->currentItem(), nodeA);
        QVERIFY(nodeA->isSelected());
        QVERIFY(showsImage(window, nodeA, MemberImages::OpenGroup));
        QCOMPARE(window.lvwParentID(), a);
        QCOMPARE(window.windowTitle(), expectedCaption(QStringLiteral("ﾏｲﾌﾞｯｸ\\A")));
    }

    void addNodeAddsOnlyUnderAKnownParentAndOnlyNewKeys()
    {
        WorkingFolder folder;
        TestDirectory directory;
        const int a = directory.addGroup(0, QStringLiteral("A"));
        RecordingMessageService messages;
        frmMain window(directory.databasePath());
        const QStringList before = treeOutline(*window.tvwGroup);
        window.AddNode(keys::RootGroupKey, keys::groupKey(a), QStringLiteral("別名"));
        window.AddNode(QStringLiteral("999G"), QStringLiteral("1000G"), QStringLiteral("x"));
        QCOMPARE(treeOutline(*window.tvwGroup), before);
        QCOMPARE(nodeOf(window, keys::groupKey(a))->text(0), QStringLiteral("A"));

        window.AddNode(keys::groupKey(a), QStringLiteral("50G"), QStringLiteral("新"));
        QCOMPARE(treeOutline(*window.tvwGroup).last(), QStringLiteral("    50G"));
        QVERIFY(showsImage(window, nodeOf(window, QStringLiteral("50G")), MemberImages::CloseGroup));
        QCOMPARE(window.nodePath(QStringLiteral("50G")), QStringLiteral("ﾏｲﾌﾞｯｸ\\A\\新"));
        QCOMPARE(messages.count(), 0);
    }

    void addChildNodesRestoresAMissingSubtree()
    {
        WorkingFolder folder;
        TestDirectory directory;
        const int a = directory.addGroup(0, QStringLiteral("A"), 1);
        const int b = directory.addGroup(a, QStringLiteral("B"), 1);
        directory.addGroup(b, QStringLiteral("B1"), 1);
        const int c = directory.addGroup(a, QStringLiteral("C"), 2);
        RecordingMessageService messages;
        frmMain window(directory.databasePath());
        const QStringList whole = treeOutline(*window.tvwGroup);
        window.removeNode(keys::groupKey(b));
        window.removeNode(keys::groupKey(c));
        window.AddChildNodes(keys::groupKey(a));
        QCOMPARE(treeOutline(*window.tvwGroup), whole);
    }

    void f1OpensTheHelpFileOfTheProgramFolderFromAnywhere_data()
    {
        QTest::addColumn<QString>("focus");
        QTest::newRow("tree") << QStringLiteral("tvwGroup");
        QTest::newRow("list") << QStringLiteral("lvwMember");
    }
    void f1OpensTheHelpFileOfTheProgramFolderFromAnywhere()
    {
        QFETCH(QString, focus);
        WorkingFolder folder;
        QVERIFY(writeFile(QDir(folder.path()).filePath(QStringLiteral("Vorla.hlp")), "help"));
        RecordingMessageService messages;
        RecordingShellOpener opener;
        frmMain window{QString()};
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto *target = window.findChild<QWidget *>(focus);
        target->setFocus();
        QTest::keyClick(target, Qt::Key_F1);
        QCOMPARE(opener.opened, QStringList({QDir::toNativeSeparators(QDir(folder.path()).canonicalPath())
                                             + QDir::separator() + QStringLiteral("Vorla.hlp")}));
        QCOMPARE(messages.count(), 0);
    }

    void f1WithoutAHelpFileOpensTheManualsMainPageAndWithoutEitherShowsNothing_data()
    {
        QTest::addColumn<bool>("manualStands");
        QTest::newRow("manual") << true;
        QTest::newRow("no manual") << false;
    }
    void f1WithoutAHelpFileOpensTheManualsMainPageAndWithoutEitherShowsNothing()
    {
        QFETCH(bool, manualStands);
        WorkingFolder folder;
        QTemporaryDir manual;
        const QString page = QDir(manual.path()).filePath(QStringLiteral("vorla/index.html"));
        if (manualStands)
            QVERIFY(writeFile(page, "<html></html>"));
        setManualFolderForTesting(manual.path());
        RecordingMessageService messages;
        RecordingShellOpener opener;
        opener.result = ShellOpener::OpenFailed; // a missing file: nothing shows
        frmMain window{QString()};
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTest::keyClick(window.lvwMember, Qt::Key_F1);
        setManualFolderForTesting(QString());
        QCOMPARE(opener.opened,
                 QStringList({manualStands ? page
                                           : QDir::toNativeSeparators(QDir(folder.path()).canonicalPath())
                                                 + QDir::separator() + QStringLiteral("Vorla.hlp")}));
        QCOMPARE(messages.count(), 0);
    }

    void versionBoxShowsTheApplicationTitle()
    {
        WorkingFolder folder;
        RecordingMessageService messages;
        frmMain window{QString()};
        window.findChild<QAction *>(QStringLiteral("mnuHelpItem_1"))->trigger();
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.last().text, QStringLiteral("「Kobaru」管理帳 ver.1.1.1"));
        QCOMPARE(messages.last().title, QString());
        QCOMPARE(messages.last().buttons, MessageButtons::Ok);
        QCOMPARE(messages.last().icon, MessageIcon::None);
    }

    void menuBarOffersItsMenusWithTheirItemsAndShortcuts()
    {
        WorkingFolder folder;
        RecordingMessageService messages;
        frmMain window{QString()};
        const auto action = [&](const char *name) { return window.findChild<QAction *>(QLatin1String(name)); };
        QCOMPARE(action("mnuFileItem_0")->text(), QStringLiteral("ﾃﾞｰﾀﾍﾞｰｽを開く(&O)"));
        QCOMPARE(action("mnuFileItem_0")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_O));
        QVERIFY(action("mnuFileItem_9")->isSeparator());
        QCOMPARE(action("mnuFileItem_99")->text(), QStringLiteral("閉じる(&X)"));
        QCOMPARE(action("mnuFind")->text(), QStringLiteral("ﾒﾝﾊﾞｰ検索"));
        QCOMPARE(action("mnuToolItem_0")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_L));
        QCOMPARE(action("mnuToolItem_1")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_I));
        QCOMPARE(action("mnuToolItem_2")->text(), QStringLiteral("登録ﾐｽﾃﾞｰﾀの削除"));
        QCOMPARE(action("mnuHelpItem_0")->shortcut(), QKeySequence(Qt::Key_F1));
        QStringList titles;
        for (QAction *top : window.menuBar()->actions())
            titles << top->text();
        // Nothing to take back yet: the Edit menu's items are greyed.
        QCOMPARE(action("mnuEditItem_0")->text(), QStringLiteral("元に戻す(&U)"));
        QCOMPARE(action("mnuEditItem_0")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Z));
        QVERIFY(!action("mnuEditItem_0")->isEnabled());
        QCOMPARE(action("mnuEditItem_1")->text(), QStringLiteral("やり直し(&R)"));
        QCOMPARE(action("mnuEditItem_1")->shortcuts(),
                 QList<QKeySequence>(
                     {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)}));
        QVERIFY(!action("mnuEditItem_1")->isEnabled());
        QCOMPARE(titles,
                 QStringList({QStringLiteral("ﾌｧｲﾙ(&F)"), QStringLiteral("編集(&E)"), QStringLiteral("ﾒﾝﾊﾞｰ検索"),
                              QStringLiteral("番号検索(&N)"), QStringLiteral("ﾂｰﾙ(&T)"), QStringLiteral("ﾍﾙﾌﾟ(&H)")}));
    }

    void searchMenuKeepsOneSearchWindowUntilItIsClosed()
    {
        WorkingFolder folder;
        TestDirectory directory;
        RecordingMessageService messages;
        frmMain window(directory.databasePath());
        QAction *find = window.findChild<QAction *>(QStringLiteral("mnuFind"));
        find->trigger();
        find->trigger();
        const QList<frmFind *> windows = window.findChildren<frmFind *>();
        QCOMPARE(windows.size(), 1);
        QVERIFY(windows.first()->isVisible());
        windows.first()->close();
        QTRY_VERIFY(window.findChildren<frmFind *>().isEmpty());
        find->trigger();
        QCOMPARE(window.findChildren<frmFind *>().size(), 1);
    }

    void closeItemClosesTheWindow()
    {
        WorkingFolder folder;
        RecordingMessageService messages;
        frmMain window{QString()};
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.findChild<QAction *>(QStringLiteral("mnuFileItem_99"))->trigger();
        QVERIFY(!window.isVisible());
    }
};

QTEST_MAIN(FrmMainTest)
#include "test_frmMain.moc"
