// Whole journeys through the viewer's real windows: the bar started from a
// folder whose "Phone.ini" names the database, the menu cascade, the memo
// window, the search and the database choice; and, with the manager's journey
// program as the other process, the two programs on one file.
#include "common/core/Cp932.h"
#include "common/core/DirectoryStore.h"
#include "common/ui/DesktopShellOpener.h"
#include "tests/support/RecordingMessageService.h"
#include "tests/support/ProcessRun.h"
#include "common/core/Settings.h"
#include "tests/viewer/ViewerFixture.h"
#include "viewer/windows/frmFind.h"
#include "viewer/windows/frmMain.h"
#include "viewer/windows/frmMemo.h"
#include "common/ui/frmSource.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace phone;

// Answers as the desktop does: an ordinary number opens nothing, so a
// double-click goes on to the memo window.
class DesktopLikeOpener final : public ShellOpener {
public:
    DesktopLikeOpener() { installShellOpener(this); }
    ~DesktopLikeOpener() override { installShellOpener(nullptr); }
    int open(const QString &target) override
    {
        if (desktopTargetFor(target).isEmpty())
            return OpenFailed;
        opened.append(target);
        return OpenSucceeded;
    }
    QStringList opened;
};

class ViewerJourneyTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TestDirectory> directory;
    QString previousFolder;
    int general = 0;
    int clerks = 0;
    int aoki = 0;
    int ueda = 0;

    static QWidget *rowsOf(frmMenu *menu) { return menu->findChild<QWidget *>(QStringLiteral("rows")); }
    static QPoint onRows(frmMenu *menu, QPoint windowPoint) { return rowsOf(menu)->mapFrom(menu, windowPoint); }
    static void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    static QStringList rowNames(const frmMenu *menu)
    {
        QStringList names;
        for (int i = 0; i < menu->rowCount(); ++i)
            names << menu->row(i).lblMember;
        return names;
    }
    static int rowNamed(const frmMenu *menu, const QString &name)
    {
        return int(rowNames(menu).indexOf(name));
    }

    void writeSettings(const QString &databasePath) const
    {
        QFile file(settingsFilePath(directory->folder()));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(cp932::encode(QStringLiteral("DatabaseFile=") + databasePath + QStringLiteral("\r\n")));
    }

    // The bar as the program starts it, in the current folder.
    static std::unique_ptr<frmMain> startViewer()
    {
        program().databasePath.clear();
        auto main = std::make_unique<frmMain>();
        main->startUp();
        main->show();
        // The bar turning active closes every menu window: it has to be
        // active before the user opens one, as it is when its menu is clicked.
        if (!QTest::qWaitForWindowActive(main.get()))
            return nullptr;
        return main;
    }

    static frmMenu *openRootMenu(frmMain &main)
    {
        main.mnu0Group->trigger();
        frmMenu *menu = main.cascade().frmMenus[0];
        return menu && menu->isVisible() ? menu : nullptr;
    }

    // Points at a row and waits until the pause has opened its submenu;
    // returns that submenu.
    static frmMenu *pointAt(frmMain &main, frmMenu *menu, int row)
    {
        if (!QTest::qWaitForWindowExposed(menu))
            return nullptr;
        // From the window's corner, so that the pointer moves also when it
        // rests where an earlier window had the same row.
        QTest::mouseMove(menu, QPoint(1, 1));
        QTest::mouseMove(menu, menu->memberRect(row).center());
        if (!menu->isPointingPending())
            return nullptr;
        const auto submenu = [&main, menu]() -> frmMenu * {
            frmMenu *window = main.cascade().frmMenus[menu->frmIndex + 1];
            return window && window->isVisible() ? window : nullptr;
        };
        if (!QTest::qWaitFor([&] { return submenu() != nullptr; }) || !QTest::qWaitForWindowExposed(submenu()))
            return nullptr;
        return submenu();
    }

    // A modal window opened by a double-click takes the button's release;
    // the test hooks close it at once, so the release is given back here.
    static void releaseButtonLeftDown(QWidget *widget, QPoint at)
    {
        if (QGuiApplication::mouseButtons() != Qt::NoButton)
            QTest::mouseRelease(widget, Qt::LeftButton, {}, at);
    }

    static void doubleClickRow(frmMenu *menu, int row)
    {
        const QPoint at = onRows(menu, menu->memberRect(row).center());
        QTest::mouseDClick(rowsOf(menu), Qt::LeftButton, {}, at);
        releaseButtonLeftDown(rowsOf(menu), at);

    }

    // The viewer writes a member's memo through its memo window's OK.
    static void memoWindowWrites(const QString &memo, QStringList *shown = nullptr)
    {
        frmMemo::setTestDriver([memo, shown](frmMemo &window) {
            if (shown)
                *shown << window.lblName->text() + u'/' + window.lblNumber->text();
            window.txtMemo->setPlainText(memo);
            window.cmdForm[1]->click();
        });
    }

private Q_SLOTS:
    void initTestCase() { fixViewerWorld(); }

    void init()
    {
        directory = std::make_unique<TestDirectory>();
        directory->addMember(0, QStringLiteral("受付"), QStringLiteral("100"), 1);
        GroupRecord group;
        group.name = QStringLiteral("総務部");
        group.phoneNumber = QStringLiteral("1000");
        group.faxNumber = QStringLiteral("1099");
        group.sortNumber = 1;
        general = directory->addGroup(group);
        aoki = directory->addMember(general, QStringLiteral("青木"), QStringLiteral("1001"), 1);
        directory->addMember(general, QStringLiteral("井上"), QStringLiteral("1002"), 2);
        clerks = directory->addGroup(general, QStringLiteral("庶務課"), 1);
        ueda = directory->addMember(clerks, QStringLiteral("上田"), QStringLiteral("1101"), 1);
        previousFolder = QDir::currentPath();
        QDir::setCurrent(directory->folder());
        writeSettings(directory->databasePath());
    }

    void cleanup()
    {
        frmMemo::setTestDriver({});
        frmSource::setTestDriver({});
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (widget->isVisible())
                widget->close();
        settle();
        QDir::setCurrent(previousFolder);
        directory.reset();
    }

    void lookUpWriteAMemoSearchAndChooseAnotherDatabase()
    {
        RecordingMessageService messages;
        DesktopLikeOpener opener;
        std::unique_ptr<frmMain> main = startViewer();
        QVERIFY(main);
        QCOMPARE(messages.count(), 0);
        QCOMPARE(program().databasePath, directory->databasePath());
        QCOMPARE(main->windowTitle(), QStringLiteral("Kobaru ver.1.0.2"));
        QVERIFY(main->mnu0Group->isEnabled() && main->mnuFind->isEnabled());
        QCOMPARE(main->mnu0Group->text(), QStringLiteral("番号一覧"));

        // The root window: its members, then its groups.
        frmMenu *root = openRootMenu(*main);
        QVERIFY(root);
        QCOMPARE(rowNames(root), QStringList({"受付", "総務部"}));
        QCOMPARE(openMenus().size(), 1);

        // Resting on the group opens its submenu after the pause.
        frmMenu *submenu = pointAt(*main, root, rowNamed(root, QStringLiteral("総務部")));
        QVERIFY(submenu);
        QCOMPARE(openMenus().size(), 2);
        QCOMPARE(submenu->frmIndex, qint16(1));
        QCOMPARE(rowNames(submenu), QStringList({"青木", "井上", "庶務課"}));
        QCOMPARE(submenu->lblPhone->text(), QStringLiteral("   TEL:1000"));
        QCOMPARE(submenu->lblFax->text(), QStringLiteral("   FAX:1099"));
        QVERIFY(submenu->row(2).imgParentVisible);
        QVERIFY(!submenu->row(0).imgNoteVisible);

        // A double-click on a member opens its memo window; "更新" stores.
        QStringList shown;
        QString afterUpdate;
        QString dateLine;
        frmMemo::setTestDriver([&](frmMemo &window) {
            shown << window.lblName->text() + u'/' + window.lblNumber->text();
            window.txtMemo->setPlainText(QStringLiteral("会議中\n14時まで"));
            window.cmdForm[0]->click();
            afterUpdate = DirectoryStore(directory->databasePath()).findMember(aoki)->memoText();
            dateLine = window.lblDateWritingMemo->text();
            window.cmdForm[2]->click();
        });
        doubleClickRow(submenu, rowNamed(submenu, QStringLiteral("青木")));
        QCOMPARE(shown, QStringList({"青木/1001"}));
        QVERIFY(opener.opened.isEmpty());
        QCOMPARE(afterUpdate, QStringLiteral("会議中\r\n14時まで"));
        QVERIFY2(dateLine.contains(QStringLiteral("2024")), qPrintable(dateLine));
        {
            DirectoryStore store(directory->databasePath());
            const std::optional<MemberRecord> member = store.findMember(aoki);
            QCOMPARE(member->memoText(), QStringLiteral("会議中\r\n14時まで"));
            QCOMPARE(member->dateWritingMemo, FixedNow);
            QCOMPARE(member->parentId, general);
        }
        const int row = rowNamed(submenu, QStringLiteral("青木"));
        QVERIFY(submenu->row(row).imgNoteVisible);
        QCOMPARE(submenu->row(row).imgNote, MemoIcon::Blue);
        QCOMPARE(openMenus().size(), 2);

        // The search finds a member two levels down and opens its memo.
        main->closeAllMenus();
        main->mnuFind->trigger();
        frmFind *find = main->findChild<frmFind *>();
        QVERIFY(find && find->isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(find));
        find->txtKey->setText(QStringLiteral("上田"));
        QTest::keyClick(find->txtKey, Qt::Key_Return);
        QCOMPARE(find->lstControl[3]->count(), 1);
        QCOMPARE(find->lstControl[1]->item(0)->text(), QStringLiteral("庶務課"));
        QCOMPARE(find->lstControl[2]->item(0)->text().toInt(), ueda);
        shown.clear();
        memoWindowWrites(QStringLiteral("内線変更予定"), &shown);
        QListWidget *names = find->lstControl[3];
        // As the window system delivers a double click: a click, then the
        // second press as a double click.
        const QPoint hit = names->visualItemRect(names->item(0)).center();
        QTest::mouseClick(names->viewport(), Qt::LeftButton, {}, hit);
        QTest::mouseDClick(names->viewport(), Qt::LeftButton, {}, hit);
        releaseButtonLeftDown(names->viewport(), hit);
        QCOMPARE(shown, QStringList({"上田/1101"}));
        QCOMPARE(DirectoryStore(directory->databasePath()).findMember(ueda)->memoText(),
                 QStringLiteral("内線変更予定"));
        find->close();

        // Another database through the Tools menu: "Phone.ini" holds exactly
        // its one line, and the next menu window reads the new file.
        TestDirectory other;
        other.addMember(0, QStringLiteral("別館受付"), QStringLiteral("200"));
        const QString otherPath = other.databasePath();
        QString preset;
        frmSource::setTestDriver([&](frmSource &chooser) {
            preset = chooser.txtSource->text();
            chooser.txtSource->setText(otherPath);
            chooser.cmdForm[0]->click();
        });
        main->mnuToolItem1->trigger();
        QCOMPARE(preset, directory->databasePath());
        QCOMPARE(program().databasePath, otherPath);
        QFile settings(settingsFilePath(directory->folder()));
        QVERIFY(settings.open(QIODevice::ReadOnly));
        QCOMPARE(settings.readAll(), cp932::encode(QStringLiteral("DatabaseFile=") + otherPath + QStringLiteral("\r\n")));
        root = openRootMenu(*main);
        QVERIFY(root);
        QCOMPARE(rowNames(root), QStringList({"別館受付"}));
        QCOMPARE(messages.count(), 0);
    }

    void memoOfSeveralLinesKeepsTheManagersLineEndsThroughTheMemoWindow()
    {
        DirectoryStore(directory->databasePath())
            .setMemo(aoki, QStringLiteral("一行目\r\n二行目"), FixedNow.addDays(-10));
        RecordingMessageService messages;
        DesktopLikeOpener opener;
        std::unique_ptr<frmMain> main = startViewer();
        QVERIFY(main);
        frmMenu *submenu = pointAt(*main, openRootMenu(*main), 1);
        QVERIFY(submenu);
        QStringList lines;
        frmMemo::setTestDriver([&lines](frmMemo &window) {
            lines = window.txtMemo->toPlainText().split(u'\n');
            window.cmdForm[1]->click();
        });
        doubleClickRow(submenu, rowNamed(submenu, QStringLiteral("青木")));
        QCOMPARE(lines, QStringList({"一行目", "二行目"}));
        const std::optional<MemberRecord> member = DirectoryStore(directory->databasePath()).findMember(aoki);
        QCOMPARE(member->memoText(), QStringLiteral("一行目\r\n二行目"));
        QCOMPARE(member->dateWritingMemo, FixedNow);
    }

    void memoWrittenByTheViewerShowsInTheManagersListAfterItsNextFill()
    {
        DesktopLikeOpener opener;
        QProcess manager;
        manager.start(QStringLiteral(KOBARU_MANAGER_JOURNEYS),
                      {QStringLiteral("--step"), QStringLiteral("watch-memo"), directory->databasePath(),
                       QStringLiteral("総務部"), QStringLiteral("青木")});
        QVERIFY(manager.waitForStarted());
        QVERIFY(manager.waitForReadyRead(60000));
        QCOMPARE(QString::fromUtf8(manager.readLine()).trimmed(), QStringLiteral("memo:"));

        RecordingMessageService messages;
        std::unique_ptr<frmMain> main = startViewer();
        QVERIFY(main);
        frmMenu *submenu = pointAt(*main, openRootMenu(*main), 1);
        QVERIFY(submenu);
        memoWindowWrites(QStringLiteral("午後は不在"));
        doubleClickRow(submenu, rowNamed(submenu, QStringLiteral("青木")));
        QCOMPARE(DirectoryStore(directory->databasePath()).findMember(aoki)->memoText(), QStringLiteral("午後は不在"));

        manager.write("fill\n");
        QVERIFY(manager.waitForFinished(60000));
        QCOMPARE(manager.exitCode(), 0);
        QCOMPARE(QString::fromUtf8(manager.readLine()).trimmed(), QStringLiteral("memo:午後は不在"));
        QCOMPARE(messages.count(), 0);
    }

    void groupCreatedInTheManagerShowsInANewlyOpenedMenuWindow()
    {
        RecordingMessageService messages;
        std::unique_ptr<frmMain> main = startViewer();
        QVERIFY(main);
        frmMenu *before = openRootMenu(*main);
        QVERIFY(before);
        QCOMPARE(rowNames(before), QStringList({"受付", "総務部"}));

        const ProcessRun manager =
            runProcess(QStringLiteral(KOBARU_MANAGER_JOURNEYS), {QStringLiteral("--step"), QStringLiteral("create-group"),
                                                                 directory->databasePath(), QStringLiteral("開発部")});
        QCOMPARE(manager.exitCode, 0);
        QCOMPARE(QString::fromUtf8(manager.out).trimmed(), QStringLiteral("総務部|開発部"));

        // The open window shows the file as it was filled; a new one reads it.
        QCOMPARE(rowNames(before), QStringList({"受付", "総務部"}));
        main->closeAllMenus();
        settle();
        frmMenu *after = openRootMenu(*main);
        QVERIFY(after);
        QCOMPARE(rowNames(after), QStringList({"受付", "総務部", "開発部"}));
        QVERIFY(after->row(2).imgParentVisible);
        frmMenu *created = pointAt(*main, after, 2);
        QVERIFY(created);
        QCOMPARE(created->rowCount(), 0);
        QCOMPARE(messages.count(), 0);
    }
};

QTEST_MAIN(ViewerJourneyTest)
#include "test_viewer_journeys.moc"
