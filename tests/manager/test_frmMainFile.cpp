// The File menu of the manager's main window.
#include "tests/manager/ManagerTestSupport.h"
#include "tests/support/DamagedDirectory.h"
#include "tests/support/TestFiles.h"

#include "common/ui/JapaneseFonts.h"
#include "common/core/Keys.h"
#include "manager/windows/MemberImages.h"
#include "common/ui/frmMessage.h"
#include "common/ui/frmSource.h"
#include "tests/support/RecordingMessageService.h"
#include "tests/support/TestDirectory.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <algorithm>

using namespace vorla;

using namespace frmMainTexts;

namespace {

// What the window shows, to compare before and after a command.
struct Shown {
    QString path;
    QStringList tree;
    QString selectedNode;
    QStringList list;
    int parentId = -1;
    QString caption;
    QString fileLabel;
    bool toolsEnabled = false;

    bool operator==(const Shown &) const = default;
};

Shown shownBy(const frmMain &window)
{
    return Shown{program().databasePath,
                 treeOutline(*window.tvwGroup),
                 window.selectedNodeKey(),
                 listKeys(*window.lvwMember),
                 window.lvwParentID(),
                 window.windowTitle(),
                 window.lblFileName->text(),
                 window.findChild<QAction *>(QStringLiteral("mnuFind"))->isEnabled()};
}

// Records the prompt of every please-wait window that is shown.
class PleaseWaitWatcher : public QObject {
public:
    PleaseWaitWatcher() { qApp->installEventFilter(this); }
    ~PleaseWaitWatcher() override { qApp->removeEventFilter(this); }
    QStringList prompts;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show)
            if (auto *wait = qobject_cast<frmMessage *>(watched))
                prompts << wait->lblPrompt->text();
        return false;
    }
};

} // namespace

class FrmMainFileTest : public QObject {
    Q_OBJECT

private:
    QStringList m_presets;

    QStringList m_captions;
    QStringList m_patterns;
    bool m_waitShown = false;

    // The chooser records how it was preset, then puts answer into its text
    // box and presses OK ("閉じる" when answer is null).
    void chooserAnswers(const QString &answer)
    {
        frmSource::setTestDriver([this, answer](frmSource &chooser) {
            m_presets << chooser.strSelectedFile;
            m_captions << chooser.windowTitle();
            m_patterns << chooser.strFileExtention;
            QCOMPARE(chooser.txtSource->text(), chooser.strSelectedFile);
            if (answer.isNull()) {
                chooser.cmdForm[1]->click();
                return;
            }
            chooser.txtSource->setText(answer);
            chooser.cmdForm[0]->click();
        });
    }
    static void openThroughTheMenu(frmMain &window)
    {
        window.findChild<QAction *>(QStringLiteral("mnuFileItem_0"))->trigger();
    }

private Q_SLOTS:
    void initTestCase() { installJapaneseFontSubstitutions(); }
    void init()
    {
        m_presets.clear();
        m_captions.clear();
        m_patterns.clear();
    }
    void cleanup() { frmSource::setTestDriver({}); }

    void closingTheChooserChangesNothing_data()
    {
        QTest::addColumn<bool>("open");
        QTest::newRow("no database") << false;
        QTest::newRow("database open") << true;
    }
    void closingTheChooserChangesNothing()
    {
        QFETCH(bool, open);
        WorkingFolder folder;
        TestDirectory directory;
        directory.addGroup(0, QStringLiteral("総務部"));
        RecordingMessageService messages;
        frmMain window(open ? directory.databasePath() : QString());
        const Shown before = shownBy(window);
        chooserAnswers(QString());
        openThroughTheMenu(window);
        QCOMPARE(m_presets, QStringList({open ? directory.databasePath() : QString()}));
        QCOMPARE(m_captions, QStringList({QStringLiteral("ﾃﾞｰﾀﾍﾞｰｽﾌｧｲﾙを開く")}));
        QCOMPARE(m_patterns, QStringList({QStringLiteral("*.mdb")}));
        QVERIFY(shownBy(window) == before);
        QCOMPARE(messages.count(), 0);
    }

    void missingFileReloadsTheOpenDatabase_data()
    {
        QTest::addColumn<bool>("emptyBox");
        QTest::newRow("missing file") << false;
        QTest::newRow("empty text box") << true;
    }
    void missingFileReloadsTheOpenDatabase()
    {
        QFETCH(bool, emptyBox);
        WorkingFolder folder;
        TestDirectory directory;
        const int general = directory.addGroup(0, QStringLiteral("総務部"));
        RecordingMessageService messages;
        frmMain window(directory.databasePath());
        window.CreateMemberList(general);
        window.tvwGroup->setCurrentItem(nodeOf(window, keys::groupKey(general)));
        const int added = directory.addGroup(general, QStringLiteral("新設課"));

        chooserAnswers(emptyBox ? QStringLiteral("") : directory.filePath(QStringLiteral("ない.mdb")));
        openThroughTheMenu(window);
        QCOMPARE(program().databasePath, directory.databasePath());
        QCOMPARE(treeOutline(*window.tvwGroup),
                 QStringList({keys::RootGroupKey, "  " + keys::groupKey(general), "    " + keys::groupKey(added)}));
        QCOMPARE(window.selectedNodeKey(), keys::RootGroupKey);
        QCOMPARE(window.lvwParentID(), 0);
        QCOMPARE(messages.count(), 0);
    }

    void missingFileWithoutDatabaseStaysEmpty()
    {
        WorkingFolder folder;
        RecordingMessageService messages;
        frmMain window{QString()};
        chooserAnswers(QStringLiteral("/no/such/電話帳.mdb"));
        const Shown before = shownBy(window);
        openThroughTheMenu(window);
        QVERIFY(shownBy(window) == before);
        QCOMPARE(messages.count(), 0);
    }

    void openingADatabaseShowsItsRoot()
    {
        WorkingFolder folder;
        TestDirectory directory;
        const int general = directory.addGroup(0, QStringLiteral("総務部"));
        const int member = directory.addMember(0, QStringLiteral("代表"));
        RecordingMessageService messages;
        frmMain window{QString()};
        chooserAnswers(directory.databasePath());
        PleaseWaitWatcher watcher;
        openThroughTheMenu(window);
        QCOMPARE(watcher.prompts, QStringList({QStringLiteral("ただいまファイルを読込中です")}));
        QVERIFY(!window.findChild<frmMessage *>());

        QCOMPARE(program().databasePath, directory.databasePath());
        QCOMPARE(treeOutline(*window.tvwGroup), QStringList({keys::RootGroupKey, "  " + keys::groupKey(general)}));
        QTreeWidgetItem *root = nodeOf(window, keys::RootGroupKey);
        QVERIFY(root->isExpanded());
        QCOMPARE(window.tvwGroup->currentItem(), root);
        QVERIFY(showsImage(window, root, MemberImages::OpenGroup));
        QCOMPARE(listKeys(*window.lvwMember), QStringList({keys::memberKey(member), keys::groupKey(general)}));
        QVERIFY(window.findChild<QAction *>(QStringLiteral("mnuFind"))->isEnabled());
        QVERIFY(window.findChild<QMenu *>(QStringLiteral("mnuTool"))->menuAction()->isEnabled());
        QCOMPARE(window.lblFileName->text(), OpenFilePrompt + directory.databasePath());
        QCOMPARE(window.windowTitle(), expectedCaption(keys::RootGroupName));
        QCOMPARE(messages.count(), 0);
    }

    void openingAnotherDatabaseReplacesTreeAndList()
    {
        WorkingFolder folder;
        TestDirectory first;
        const int old = first.addGroup(0, QStringLiteral("旧"));
        first.addMember(old, QStringLiteral("旧の人"));
        TestDirectory second; // an empty tblGroup: the root alone
        const int member = second.addMember(0, QStringLiteral("新の人"));
        RecordingMessageService messages;
        frmMain window(first.databasePath());
        window.CreateMemberList(old);
        chooserAnswers(second.databasePath());
        openThroughTheMenu(window);
        QCOMPARE(treeOutline(*window.tvwGroup), QStringList({keys::RootGroupKey}));
        QCOMPARE(listKeys(*window.lvwMember), QStringList({keys::memberKey(member)}));
        QCOMPARE(window.lvwParentID(), 0);
        QCOMPARE(window.lblFileName->text(), OpenFilePrompt + second.databasePath());
    }

    void fileThatIsNoDirectoryKeepsEverythingAsItWas_data()
    {
        QTest::addColumn<bool>("open");
        QTest::addColumn<bool>("sqlite");
        QTest::addColumn<bool>("unreadableGroups");
        QTest::newRow("text file over an open database") << true << false << false;
        QTest::newRow("foreign SQLite file over an open database") << true << true << false;
        QTest::newRow("text file without a database") << false << false << false;
        QTest::newRow("groups that cannot be read over an open database") << true << true << true;
        QTest::newRow("groups that cannot be read without a database") << false << true << true;
    }
    void fileThatIsNoDirectoryKeepsEverythingAsItWas()
    {
        QFETCH(bool, open);
        QFETCH(bool, sqlite);
        QFETCH(bool, unreadableGroups);
        WorkingFolder folder;
        TestDirectory directory;
        const int general = directory.addGroup(0, QStringLiteral("総務部"));
        const int personnel = directory.addGroup(general, QStringLiteral("人事課"));
        directory.addMember(personnel, QStringLiteral("山田"));
        TestDirectory other;
        QString foreign = other.filePath(QStringLiteral("foreign.mdb"));
        if (unreadableGroups) {
            // The tables are there, but reading the groups fails.
            other.addGroup(0, QStringLiteral("読めない"));
            other.execute(QStringLiteral("ALTER TABLE tblGroup RENAME TO tblGroupRows"));
            other.execute(QStringLiteral(
                "CREATE VIEW tblGroup AS SELECT ID, ParentID, PersonalID, Name, PhoneNumber, FaxNumber, "
                "abs(-9223372036854775807 - 1) AS SortNumber, MemberSort FROM tblGroupRows"));
            foreign = other.databasePath();
        } else if (sqlite) {
            other.execute(QStringLiteral("DROP TABLE tblMember"));
            foreign = other.databasePath();
        } else {
            QFile file(foreign);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("not a directory\r\n");
        }
        RecordingMessageService messages;
        frmMain window(open ? directory.databasePath() : QString());
        if (open) {
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            nodeOf(window, keys::groupKey(general))->setExpanded(true);
            clickItem(window.tvwGroup, nodeOf(window, keys::groupKey(personnel)));
            QCOMPARE(window.lvwParentID(), personnel);
        }
        const Shown before = shownBy(window);
        chooserAnswers(foreign);
        openThroughTheMenu(window);
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.last().text, QStringLiteral("ﾃﾞｰﾀﾍﾞｰｽが開けませんでした。\r\n排他ﾛｯｸがされている可能性があります。"));
        QCOMPARE(messages.last().title, QStringLiteral("ﾃﾞｰﾀﾍﾞｰｽｵｰﾌﾟﾝｴﾗｰ"));
        QCOMPARE(messages.last().icon, MessageIcon::Critical);
        QVERIFY(shownBy(window) == before);
        if (open)
            QVERIFY(showsImage(window, nodeOf(window, keys::groupKey(personnel)), MemberImages::OpenGroup));
    }

    void damagedFileIsRefusedWithItsBoxAndEverythingStays_data()
    {
        QTest::addColumn<bool>("open");
        QTest::addColumn<bool>("brokenHeader");
        QTest::newRow("pages overwritten, over an open database") << true << false;
        QTest::newRow("pages overwritten, without a database") << false << false;
        QTest::newRow("header SQLite cannot read, over an open database") << true << true;
    }
    void damagedFileIsRefusedWithItsBoxAndEverythingStays()
    {
        QFETCH(bool, open);
        QFETCH(bool, brokenHeader);
        WorkingFolder folder;
        TestDirectory directory;
        const int general = directory.addGroup(0, QStringLiteral("総務部"));
        directory.addMember(general, QStringLiteral("山田"));
        const QString damaged = directory.filePath(QStringLiteral("damaged.mdb"));
        if (brokenHeader)
            QVERIFY(writeFile(damaged, BrokenHeaderFile));
        else
            writeDamagedDirectory(damaged);
        const QByteArray bytes = readBytes(damaged);
        RecordingMessageService messages;
        frmMain window(open ? directory.databasePath() : QString());
        if (open) {
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            clickItem(window.tvwGroup, nodeOf(window, keys::groupKey(general)));
        }
        const Shown before = shownBy(window);
        chooserAnswers(damaged);
        // The please-wait window is gone before the box shows.
        bool pleaseWaitAtBox = true;
        messages.whenShown([&pleaseWaitAtBox](const MessageRequest &) {
            const QWidgetList windows = QApplication::topLevelWidgets();
            pleaseWaitAtBox = std::any_of(windows.cbegin(), windows.cend(), [](const QWidget *shown) {
                return qobject_cast<const frmMessage *>(shown) && shown->isVisible();
            });
        });
        openThroughTheMenu(window);
        QVERIFY(!pleaseWaitAtBox);
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.last().text, DamagedBoxText);
        QCOMPARE(messages.last().title, DamagedBoxTitle);
        QCOMPARE(messages.last().buttons, MessageButtons::Ok);
        QCOMPARE(messages.last().icon, MessageIcon::Critical);
        QVERIFY(shownBy(window) == before);
        QCOMPARE(readBytes(damaged), bytes);
    }
};

QTEST_MAIN(FrmMainFileTest)
#include "test_frmMainFile.moc"
