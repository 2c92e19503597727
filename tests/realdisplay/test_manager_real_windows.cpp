// The manager's gestures made as a user makes them: Vorla runs as its own
// process in real windows (Xvfb with openbox), the mouse and the keys go in
// through the X server, and each journey is checked on the database, the
// window list or the screen's pixels.

#include "tests/realdisplay/Journey.h"
#include "tests/realdisplay/PagedMembers.h"

#include "common/core/CoreTexts.h"
#include "common/core/DirectoryStore.h"
#include "common/core/Keys.h"
#include "common/core/MemberSearchPages.h"
#include "manager/windows/frmFindTexts.h"
#include "manager/windows/frmMain.h"
#include "manager/windows/frmMainTexts.h"
#include "manager/windows/frmPrintPhoneList.h"
#include "manager/windows/frmPrintPhoneListTexts.h"
#include "manager/windows/frmPropaty.h"
#include "manager/windows/frmPropatyTexts.h"
#include "manager/windows/frmSort.h"
#include "manager/windows/frmSortTexts.h"
#include "tests/manager/DatabaseLock.h"
#include "tests/support/DamagedDirectory.h"
#include "tests/support/RecordingMessageService.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPrintPreviewDialog>
#include <QRegularExpression>
#include <QTest>
#include <QToolButton>

#include <algorithm>

namespace {

QString exactly(const QString &title)
{
    return u'^' + QRegularExpression::escape(title) + u'$';
}

QString captionFor(const QString &path)
{
    return vorla::frmMainTexts::ApplicationTitle + QStringLiteral("  ") + path;
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Two clicks on one place this far apart are two clicks, not a double click.
int apartFromADoubleClick()
{
    return 2 * QApplication::doubleClickInterval();
}

} // namespace

class ManagerRealWindows : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<RealDisplay> m_display;
    // The places' windows never show a box of their own.
    RecordingMessageService m_messages;

    // The demo's rows the journeys use.
    static constexpr int Representative = 1; // 代表電話, a member of the root
    static constexpr int Information = 2;    // 総合案内, a member of the root
    static constexpr int GeneralAffairs = 1; // 総務部
    static constexpr int GeneralSection = 2; // 総務課, under 総務部
    static constexpr int Sales = 8;          // 営業部
    static constexpr int Engineering = 15;   // 技術部

    struct PrintWindows {
        RealDisplay::WindowId dialog = 0;
        RealDisplay::WindowId preview = 0;
        QString failure; // empty when both opened
    };

    // ﾂｰﾙ(&T), then 電話帳の印刷(&P), by their access keys, then ﾌﾟﾚﾋﾞｭｰ
    // in the print window: the print window and Qt's preview over it.
    static PrintWindows openPrintPreview(Journey &journey)
    {
        PrintWindows windows;
        const QList<RealDisplay::WindowId> main = journey.vorla->windows();
        journey.display.key(QStringLiteral("alt+t"));
        if (!journey.waitForNewWindow(*journey.vorla, main, 5000)) {
            windows.failure = QStringLiteral("alt+t opened no ﾂｰﾙ menu");
            return windows;
        }
        journey.display.key(QStringLiteral("p"));
        windows.dialog = journey.vorla->waitForWindow(exactly(vorla::frmPrintPhoneListTexts::Caption));
        if (!windows.dialog) {
            windows.failure = QStringLiteral("電話帳の印刷 opened no print window");
            return windows;
        }
        vorla::frmPrintPhoneList places(&journey.manager->window());
        journey.display.click(journey.display.at(windows.dialog, controlCentre(places, QStringLiteral("cmdForm_0"))));
        // Qt's own title, in the desktop's language.
        windows.preview = journey.vorla->waitForWindow(QStringLiteral("(プレビュー|Preview)"));
        if (!windows.preview)
            windows.failure = QStringLiteral("ﾌﾟﾚﾋﾞｭｰ opened no preview window");
        return windows;
    }

private slots:
    void initTestCase()
    {
        m_display = std::make_unique<RealDisplay>();
        QVERIFY2(m_display->isRunning(), qPrintable(m_display->error()));
        QVERIFY2(m_display->startWindowManager(), "openbox did not take the screen");
    }

    void cleanupTestCase() { m_display.reset(); }

    void f2RenamesTheListItem()
    {
        Journey journey(*m_display);
        QVERIFY(journey.startManager());
        journey.display.click(journey.item(Journey::memberKey(Information)));
        journey.display.key(QStringLiteral("F2"));
        journey.display.key(QStringLiteral("ctrl+a"));
        journey.display.type(QStringLiteral("Reception"));
        journey.display.key(QStringLiteral("Return"));
        QVERIFY(RealDisplay::waitUntil([&] {
            return journey.folder.value(QStringLiteral("SELECT Name FROM tblMember WHERE ID = ?"), {Information})
                   == QStringLiteral("Reception");
        }));
        journey.shot(QStringLiteral("renamed"));
    }

    void rightClickNewMemberCreatesAMemberOfTheGroupShown()
    {
        Journey journey(*m_display);
        QVERIFY(journey.startManager());
        const QList<RealDisplay::WindowId> before = journey.vorla->windows();
        QVERIFY(journey.chooseFromListMenu(journey.listBlank(), QStringLiteral("mnuOpListItem_0")));
        const RealDisplay::WindowId dialog = journey.vorla->waitForWindow(
            exactly(vorla::frmPropatyTexts::NewMemberCaption));
        QVERIFY2(dialog, "ﾒﾝﾊﾞｰ作成 opened no properties dialog");
        journey.shot(QStringLiteral("dialog"));
        QVERIFY(journey.fillPropertiesAndConfirm(dialog, QStringLiteral("Newcomer")));
        QVERIFY(RealDisplay::waitUntil([&] {
            return journey.folder.count(QStringLiteral(
                                            "SELECT COUNT(*) FROM tblMember WHERE Name = ? AND ParentID = 0"),
                                        {QStringLiteral("Newcomer")})
                   == 1;
        }));
        QCOMPARE(journey.vorla->windows(), before);
    }

    void draggingANodeMadeInThisRunOntoAnotherMovesIt()
    {
        Journey journey(*m_display);
        QVERIFY(journey.startManager());
        QVERIFY(journey.chooseFromListMenu(journey.listBlank(), QStringLiteral("mnuOpListItem_1")));
        const RealDisplay::WindowId dialog = journey.vorla->waitForWindow(
            exactly(vorla::frmPropatyTexts::NewGroupCaption));
        QVERIFY2(dialog, "ｸﾞﾙｰﾌﾟ作成 opened no properties dialog");
        QVERIFY(journey.fillPropertiesAndConfirm(dialog, QStringLiteral("Fresh")));
        int fresh = 0;
        QVERIFY(RealDisplay::waitUntil([&] { return (fresh = journey.folder.groupId(QStringLiteral("Fresh"))) > 0; }));
        journey.refreshManagerPlaces();
        // Chosen first, then dragged: the list shows the node's group.
        journey.display.click(journey.node(Journey::groupKey(fresh)));
        QVERIFY(RealDisplay::waitUntil([&] { return journey.managerCaption().endsWith(QStringLiteral("Fresh")); }));
        journey.shot(QStringLiteral("made"));
        // The drag's press on the same node is no second click of a double click.
        QTest::qWait(apartFromADoubleClick());
        journey.display.drag(journey.node(Journey::groupKey(fresh)), journey.node(Journey::groupKey(GeneralAffairs)));
        journey.shot(QStringLiteral("dropped"));
        QVERIFY(RealDisplay::waitUntil([&] { return journey.folder.groupParent(fresh) == GeneralAffairs; }));
    }

    void draggingAMemberFromTheListOntoANodeMovesIt()
    {
        Journey journey(*m_display);
        QVERIFY(journey.startManager());
        journey.display.drag(journey.item(Journey::memberKey(Representative)),
                             journey.node(Journey::groupKey(GeneralAffairs)));
        journey.shot(QStringLiteral("dropped"));
        QVERIFY2(RealDisplay::waitUntil([&] { return journey.folder.memberParent(Representative) == GeneralAffairs; }),
                 qPrintable(journey.vorla->errors()));
    }

    void draggingAMemberOntoANodeMovesItInADirectoryOnAServer()
    {
        if (testServerLocation().isEmpty())
            QSKIP("no PostgreSQL server for the tests (KOBARU_TEST_PG is not set)");
        Journey journey(*m_display, TestBackend::Server);
        QVERIFY(journey.startManager());
        QVERIFY(journey.managerCaption().contains(vorla::frmMainTexts::ApplicationTitle));
        journey.display.drag(journey.item(Journey::memberKey(Representative)),
                             journey.node(Journey::groupKey(GeneralAffairs)));
        journey.shot(QStringLiteral("dropped"));
        QVERIFY2(RealDisplay::waitUntil([&] { return journey.folder.memberParent(Representative) == GeneralAffairs; }),
                 qPrintable(journey.vorla->errors()));
    }

    void draggingANodeAsLoadedOntoAnotherMovesIt()
    {
        Journey journey(*m_display);
        QVERIFY(journey.startManager());
        journey.display.drag(journey.node(Journey::groupKey(Sales)), journey.node(Journey::groupKey(GeneralAffairs)));
        journey.shot(QStringLiteral("dropped"));
        QVERIFY2(RealDisplay::waitUntil([&] { return journey.folder.groupParent(Sales) == GeneralAffairs; }),
                 qPrintable(journey.vorla->errors()));
        // When the drag ends the tree shows the group the list shows.
        QCOMPARE(journey.managerCaption(), captionFor(keys::RootGroupName));
    }

    void draggingAGroupItemOntoAnotherGroupItemMovesIt()
    {
        Journey journey(*m_display);
        QVERIFY(journey.startManager());
        journey.display.drag(journey.item(Journey::groupKey(Engineering)),
                             journey.item(Journey::groupKey(GeneralAffairs)));
        journey.shot(QStringLiteral("dropped"));
        QVERIFY2(RealDisplay::waitUntil([&] { return journey.folder.groupParent(Engineering) == GeneralAffairs; }),
                 qPrintable(journey.vorla->errors()));
    }

    void draggingTwoSelectedItemsMovesBoth()
    {
        Journey journey(*m_display);
        QVERIFY(journey.startManager());
        journey.display.click(journey.item(Journey::memberKey(Representative)));
        journey.display.keyDown(QStringLiteral("ctrl"));
        journey.display.click(journey.item(Journey::memberKey(Information)));
        journey.display.keyUp(QStringLiteral("ctrl"));
        journey.display.drag(journey.item(Journey::memberKey(Information)), journey.node(Journey::groupKey(Sales)));
        journey.shot(QStringLiteral("dropped"));
        QVERIFY2(RealDisplay::waitUntil([&] {
                     return journey.folder.memberParent(Representative) == Sales
                            && journey.folder.memberParent(Information) == Sales;
                 }),
                 qPrintable(journey.vorla->errors()));
    }

    void draggingAGroupOntoItsOwnDescendantChangesNothing()
    {
        Journey journey(*m_display);
        QVERIFY(journey.startManager());
        const QString before = journey.parentsSnapshot();
        journey.display.doubleClick(journey.node(Journey::groupKey(GeneralAffairs)));
        journey.manager->expand(Journey::groupKey(GeneralAffairs));
        journey.manager->choose(Journey::groupKey(GeneralAffairs));
        QVERIFY(RealDisplay::waitUntil([&] { return journey.managerCaption().endsWith(QStringLiteral("総務部")); }));
        const QList<RealDisplay::WindowId> windows = journey.vorla->windows();
        journey.display.drag(journey.node(Journey::groupKey(GeneralAffairs)),
                             journey.node(Journey::groupKey(GeneralSection)));
        journey.shot(QStringLiteral("refused"));
        // A move, a box or another window would show within this time.
        constexpr int RefusalWatchMs = 500;
        QTest::qWait(RefusalWatchMs);
        QCOMPARE(journey.parentsSnapshot(), before);
        // No box, no other window; the window still shows the group.
        QCOMPARE(journey.vorla->windows(), windows);
        QVERIFY(journey.managerCaption().endsWith(QStringLiteral("総務部")));
    }

    void clickingTheSelectedRootThenAGroupShowsThatGroup()
    {
        Journey journey(*m_display);
        QVERIFY(journey.startManager());
        const QList<RealDisplay::WindowId> windows = journey.vorla->windows();
        journey.display.click(journey.node(Journey::groupKey(0)));
        // Long enough apart not to count as a double click.
        QTest::qWait(apartFromADoubleClick());
        journey.display.click(journey.node(Journey::groupKey(GeneralAffairs)));
        QVERIFY2(RealDisplay::waitUntil(
                     [&] { return journey.managerCaption().endsWith(u'\\' + QStringLiteral("総務部")); }),
                 qPrintable(journey.managerCaption()));
        // The tree's highlight stands on that group's row, not on the root's.
        journey.manager->choose(Journey::groupKey(GeneralAffairs));
        const QColor highlight = journey.manager->highlight();
        const auto highlighted = [&](const QImage &screen, int group) {
            return Journey::hasColour(screen, QRect(journey.nodeRowEnd(Journey::groupKey(group)), QSize(3, 3)),
                                      highlight, 8);
        };
        QVERIFY(RealDisplay::waitUntil([&] {
            const QImage screen = m_display->screenshot();
            return highlighted(screen, GeneralAffairs) && !highlighted(screen, 0);
        }));
        journey.shot(QStringLiteral("chosen"));
        QCOMPARE(journey.vorla->windows(), windows);
        // The next new member goes into the group shown.
        QVERIFY(journey.chooseFromListMenu(journey.listBlank(), QStringLiteral("mnuOpListItem_0")));
        const RealDisplay::WindowId dialog = journey.vorla->waitForWindow(
            exactly(vorla::frmPropatyTexts::NewMemberCaption));
        QVERIFY(dialog);
        QVERIFY(journey.fillPropertiesAndConfirm(dialog, QStringLiteral("Follower")));
        QVERIFY(RealDisplay::waitUntil([&] {
            return journey.folder.value(QStringLiteral("SELECT ParentID FROM tblMember WHERE Name = ?"),
                                        {QStringLiteral("Follower")})
                   == GeneralAffairs;
        }));
    }

    void searchEnterOpensTheHitAndTheKeysStayInTheSearchWindow()
    {
        Journey journey(*m_display);
        journey.folder.execute(QStringLiteral("UPDATE tblMember SET Name = ? WHERE ID = ?"),
                               {QStringLiteral("Kato One"), 6});
        journey.folder.execute(QStringLiteral("UPDATE tblMember SET Name = ? WHERE ID = ?"),
                               {QStringLiteral("Kato Two"), 8});
        QVERIFY(journey.startManager());
        journey.display.click(journey.menuBarEntry(QStringLiteral("mnuFind")));
        const RealDisplay::WindowId find = journey.vorla->waitForWindow(exactly(vorla::frmFindTexts::Caption));
        QVERIFY2(find, "ﾒﾝﾊﾞｰ検索 opened no search window");
        QVERIFY(journey.waitForFocus(find));
        journey.display.type(QStringLiteral("Kato"));
        journey.display.key(QStringLiteral("Return"));
        // Enter on the first hit opens its properties; Esc closes them.
        journey.display.key(QStringLiteral("Return"));
        const RealDisplay::WindowId first = journey.vorla->waitForWindow(
            QStringLiteral("^Kato One") + QRegularExpression::escape(vorla::frmPropatyTexts::PropertiesOf));
        QVERIFY2(first, "Enter on the hit opened no properties dialog");
        journey.shot(QStringLiteral("properties"));
        journey.display.key(QStringLiteral("Escape"));
        QVERIFY(journey.vorla->waitUntilGone(QStringLiteral("^Kato One")));
        // The keys go on to the name column: the next hit, and its dialog.
        QVERIFY(RealDisplay::waitUntil([&] { return m_display->focusWindow() == find; }, 3000));
        journey.display.key(QStringLiteral("Down"));
        journey.display.key(QStringLiteral("Return"));
        const RealDisplay::WindowId second = journey.vorla->waitForWindow(
            QStringLiteral("^Kato Two") + QRegularExpression::escape(vorla::frmPropatyTexts::PropertiesOf), 5000);
        journey.shot(QStringLiteral("second"));
        QVERIFY2(second, "Down and Enter after the dialog did not open the next hit");
    }

    // More hits than two pages: End on the last listed row lists the next
    // page, so that End once a page reaches the last hit, which Enter opens.
    void endReachesTheLastHitPageByPageAndEnterOpensIt()
    {
        Journey journey(*m_display);
        constexpr int Hits = 250;
        addPagedMembers(journey.folder, Hits, GeneralAffairs);
        const QList<MemberSearchHit> hits = [&] {
            DirectoryStore store(journey.folder.databasePath(), DirectoryStore::Access::ReadOnly);
            return store.searchMembers(PagedKey);
        }();
        QCOMPARE(hits.size(), Hits);
        QVERIFY(journey.startManager());
        journey.display.click(journey.menuBarEntry(QStringLiteral("mnuFind")));
        const RealDisplay::WindowId find = journey.vorla->waitForWindow(exactly(vorla::frmFindTexts::Caption));
        QVERIFY2(find, "ﾒﾝﾊﾞｰ検索 opened no search window");
        QVERIFY(journey.waitForFocus(find));
        journey.display.type(PagedKey);
        const auto windowShown = [&] { return m_display->screenshot().copy(m_display->windowRect(find)); };
        QImage before = windowShown();
        journey.display.key(QStringLiteral("Return"));
        // Each End moves the rows shown: to the end of the listed page, which
        // lists the next one, until the last hit.
        const int pages = (Hits + MemberSearchPages::PageRows - 1) / MemberSearchPages::PageRows;
        for (int page = 0; page <= pages; ++page) {
            QVERIFY2(RealDisplay::waitUntil([&] { return windowShown() != before; }),
                     qPrintable(page == 0 ? QStringLiteral("the search showed no hits")
                                          : QStringLiteral("End number %1 showed no further hits").arg(page)));
            if (page == pages)
                break;
            before = windowShown();
            journey.display.key(QStringLiteral("End"));
        }
        journey.shot(QStringLiteral("last-hit"));
        journey.display.key(QStringLiteral("Return"));
        const RealDisplay::WindowId dialog = journey.vorla->waitForWindow(
            u'^' + QRegularExpression::escape(hits.last().name + vorla::frmPropatyTexts::PropertiesOf) + u'$', 5000);
        QVERIFY2(dialog, qPrintable(QStringLiteral("Enter on the last hit opened no properties of %1; windows: %2")
                                        .arg(hits.last().name)
                                        .arg(journey.vorla->windows().size())));
        journey.display.key(QStringLiteral("Escape"));
        QVERIFY(journey.vorla->waitUntilGone(QRegularExpression::escape(vorla::frmPropatyTexts::PropertiesOf)));
    }

    void theNumberSearchFindsANumberWrittenWithSeparators()
    {
        Journey journey(*m_display);
        journey.folder.execute(QStringLiteral("UPDATE tblMember SET Name = ?, PhoneNumber = ? WHERE ID = ?"),
                               {QStringLiteral("Kato One"), QStringLiteral("03-1234-2041"), 7});
        journey.folder.execute(QStringLiteral("UPDATE tblMember SET Name = ?, PhoneNumber = ? WHERE ID = ?"),
                               {QStringLiteral("Kato Two"), QStringLiteral("内線 2041"), 17});
        journey.folder.execute(QStringLiteral("UPDATE tblMember SET Name = ? WHERE ID = ?"),
                               {QStringLiteral("Room 2041"), 18});
        QVERIFY(journey.startManager());
        journey.display.click(journey.menuBarEntry(QStringLiteral("mnuFindNumber")));
        const RealDisplay::WindowId find = journey.vorla->waitForWindow(exactly(vorla::frmFindTexts::NumberCaption));
        QVERIFY2(find, "番号検索 opened no window captioned 番号検索画面");
        QVERIFY(journey.waitForFocus(find));
        journey.display.type(QStringLiteral("2041"));
        journey.display.key(QStringLiteral("Return"));
        journey.shot(QStringLiteral("hits"));
        // Enter on each hit in turn opens its properties; there are two.
        QStringList opened;
        for (int hit = 0; hit < 3; ++hit) {
            if (hit > 0)
                journey.display.key(QStringLiteral("Down"));
            journey.display.key(QStringLiteral("Return"));
            const RealDisplay::WindowId dialog = journey.vorla->waitForWindow(
                QRegularExpression::escape(vorla::frmPropatyTexts::PropertiesOf) + u'$', 5000);
            QVERIFY2(dialog, "Enter on a hit opened no properties dialog");
            const QString caption = m_display->windowName(dialog);
            opened << caption.left(caption.size() - vorla::frmPropatyTexts::PropertiesOf.size());
            journey.display.key(QStringLiteral("Escape"));
            QVERIFY(journey.vorla->waitUntilGone(QRegularExpression::escape(vorla::frmPropatyTexts::PropertiesOf)));
            QVERIFY(RealDisplay::waitUntil([&] { return m_display->focusWindow() == find; }, 3000));
        }
        // Down on the last hit stays there.
        QCOMPARE(opened,
                 (QStringList{QStringLiteral("Kato One"), QStringLiteral("Kato Two"), QStringLiteral("Kato Two")}));
        // The name search is a window of its own beside it.
        journey.display.click(journey.menuBarEntry(QStringLiteral("mnuFind")));
        QVERIFY(journey.vorla->waitForWindow(exactly(vorla::frmFindTexts::Caption), 5000));
        QVERIFY(m_display->isViewable(find));
    }

    void toolsPrintPreviewOpensThePreviewWindowOverThePrintWindow()
    {
        Journey journey(*m_display);
        QVERIFY(journey.startManager());
        const PrintWindows windows = openPrintPreview(journey);
        QVERIFY2(windows.failure.isEmpty(), qPrintable(windows.failure));
        const RealDisplay::WindowId dialog = windows.dialog;
        const RealDisplay::WindowId preview = windows.preview;
        journey.shot(QStringLiteral("preview"));
        // A page of paper on the preview's grey.
        const QImage shot = journey.display.windowShot(preview);
        QVERIFY(Journey::countColour(shot, shot.rect(), Qt::white) > 20000);
        journey.display.key(QStringLiteral("Escape"));
        QVERIFY(journey.vorla->waitUntilGone(QStringLiteral("(プレビュー|Preview)")));
        QVERIFY(journey.display.isViewable(dialog));
    }

    // OK in the sort window stores, then closes: after the box of a store
    // that failed (another program holds the file's write lock) too.
    void theSortWindowClosesAfterTheBoxOfAFailedStore()
    {
        Journey journey(*m_display);
        QVERIFY(journey.startManager());
        // ﾘｽﾄ操作's 並べ替え, then its first entry (the members).
        QList<RealDisplay::WindowId> before = journey.vorla->windows();
        m_display->click(journey.listBlank(), 3);
        const RealDisplay::WindowId listMenu = journey.waitForNewWindow(*journey.vorla, before);
        QVERIFY2(listMenu && journey.waitUntilDrawn(listMenu), "the right button opened no list menu");
        before = journey.vorla->windows();
        m_display->click(m_display->at(listMenu, journey.manager->listMenuEntry(QStringLiteral("mnuOpListItem_10"))));
        const RealDisplay::WindowId sortMenu = journey.waitForNewWindow(*journey.vorla, before, 5000);
        QVERIFY2(sortMenu && journey.waitUntilDrawn(sortMenu), "並べ替え opened no submenu");
        QMenu *sortPlaces = journey.manager->window().findChild<QMenu *>(QStringLiteral("mnuOpListItem_10_menu"));
        QVERIFY(sortPlaces);
        sortPlaces->ensurePolished();
        sortPlaces->adjustSize();
        m_display->click(m_display->at(sortMenu, sortPlaces->actionGeometry(sortPlaces->actions().first()).center()));
        const RealDisplay::WindowId sort = journey.vorla->waitForWindow(exactly(vorla::frmSortTexts::Caption));
        QVERIFY2(sort, "並べ替え opened no sort window");
        QVERIFY(journey.waitUntilDrawn(sort));
        // The first member one place down.
        vorla::frmSort places(journey.manager->window());
        m_display->click(
            m_display->at(sort, controlRect(places, QStringLiteral("lstMember")).topLeft() + QPoint(30, 8)));
        m_display->click(m_display->at(sort, controlCentre(places, QStringLiteral("cmdMoveMember_1"))));
        const QString order = journey.folder
                                  .value(QStringLiteral("SELECT group_concat(ID, ',') FROM "
                                                        "(SELECT ID FROM tblMember WHERE ParentID = 0 "
                                                        "ORDER BY SortNumber, ID)"))
                                  .toString();
        before = journey.vorla->windows();
        RealDisplay::WindowId box = 0;
        {
            DatabaseLock held(journey.folder.databasePath(), DatabaseLock::Kind::Writer);
            m_display->click(m_display->at(sort, controlCentre(places, QStringLiteral("cmdForm_1"))));
            box = journey.vorla->waitForWindow(exactly(vorla::frmMainTexts::ApplicationTitle), 20000);
            QVERIFY2(box, qPrintable(QStringLiteral("no box for the failed store: ") + journey.vorla->errors()));
        }
        journey.shot(QStringLiteral("error-box"));
        QVERIFY(journey.waitForFocus(box));
        m_display->key(QStringLiteral("Return"));
        QVERIFY(RealDisplay::waitUntil([&] { return !m_display->isViewable(box); }));
        QVERIFY2(journey.vorla->waitUntilGone(exactly(vorla::frmSortTexts::Caption)),
                 "the sort window stayed after the box");
        journey.shot(QStringLiteral("closed"));
        QVERIFY(m_display->isViewable(journey.managerWindow));
        // Nothing was stored.
        QCOMPARE(journey.folder
                     .value(QStringLiteral("SELECT group_concat(ID, ',') FROM "
                                           "(SELECT ID FROM tblMember WHERE ParentID = 0 ORDER BY SortNumber, ID)"))
                     .toString(),
                 order);
    }

    // A PDF saved from the preview to the directory's own file is refused
    // with the export's box before anything asks whether to overwrite it;
    // the chooser and the preview stay, and the file is as it was.
    void aPdfNamingTheDatabaseIsRefusedAndThePreviewStays()
    {
        Journey journey(*m_display);
        QVERIFY(journey.startManager());
        const QByteArray database = fileBytes(journey.folder.databasePath());
        QVERIFY(!database.isEmpty());
        const PrintWindows windows = openPrintPreview(journey);
        QVERIFY2(windows.failure.isEmpty(), qPrintable(windows.failure));
        const RealDisplay::WindowId preview = windows.preview;
        QVERIFY2(journey.waitUntilDrawn(preview), "the preview window was not drawn");
        // The preview's print button, found on Qt's own preview dialog: its
        // tool bar is laid out from the left, and the copy is made wider so
        // that the last button is not put into the bar's overflow menu.
        constexpr int OverflowMargin = 200;
        QPrintPreviewDialog previewPlaces;
        previewPlaces.resize(m_display->windowRect(preview).size() + QSize(OverflowMargin, 0));
        previewPlaces.show();
        QVERIFY(QTest::qWaitForWindowExposed(&previewPlaces));
        QPoint printButton;
        for (QToolButton *button : previewPlaces.findChildren<QToolButton *>())
            if (button->defaultAction()
                && button->defaultAction()->text() == QCoreApplication::translate("QPrintPreviewDialog", "Print"))
                printButton = button->mapTo(&previewPlaces, button->rect().center());
        QVERIFY(!printButton.isNull());
        QVERIFY(printButton.x() < m_display->windowRect(preview).width());
        QList<RealDisplay::WindowId> before = journey.vorla->windows();
        m_display->click(m_display->at(preview, printButton));
        const RealDisplay::WindowId chooser = journey.waitForNewWindow(*journey.vorla, before);
        journey.shot(QStringLiteral("chooser"));
        QVERIFY2(chooser && journey.waitForFocus(chooser), "the print button opened no chooser for the PDF");
        before = journey.vorla->windows();
        m_display->key(QStringLiteral("ctrl+a"));
        m_display->type(journey.folder.databasePath());
        m_display->key(QStringLiteral("Return"));
        const RealDisplay::WindowId box = journey.vorla->waitForWindow(
            exactly(vorla::frmPrintPhoneListTexts::TargetRefusedTitle));
        QVERIFY2(box, "the directory's own file was not refused");
        journey.shot(QStringLiteral("refused"));
        // The refusal's box alone: no question whether to overwrite.
        QCOMPARE(journey.vorla->windows().size(), before.size() + 1);
        QVERIFY(journey.waitForFocus(box));
        m_display->key(QStringLiteral("Return"));
        QVERIFY(RealDisplay::waitUntil([&] { return !m_display->isViewable(box); }));
        QVERIFY(m_display->isViewable(chooser));
        QVERIFY(journey.waitForFocus(chooser));
        m_display->key(QStringLiteral("Escape"));
        QVERIFY(RealDisplay::waitUntil([&] { return !m_display->isViewable(chooser); }));
        journey.shot(QStringLiteral("preview-stays"));
        QVERIFY(m_display->isViewable(preview));
        QCOMPARE(fileBytes(journey.folder.databasePath()), database);
    }

    // A file chosen in ﾌｧｲﾙ's 開く that cannot be read, damaged or locked by
    // another program (then the reading waits under the please-wait window):
    // the please-wait window is gone once the error box is on the screen,
    // and the window keeps the directory it showed.
    void thePleaseWaitWindowIsGoneWhenTheErrorBoxShows_data()
    {
        QTest::addColumn<bool>("locked");
        QTest::addColumn<QString>("boxTitle");
        QTest::newRow("damaged") << false << DamagedBoxTitle;
        QTest::newRow("locked") << true << CoreTexts::DatabaseErrorTitle;
    }

    void thePleaseWaitWindowIsGoneWhenTheErrorBoxShows()
    {
        QFETCH(bool, locked);
        QFETCH(QString, boxTitle);
        Journey journey(*m_display);
        QVERIFY(journey.startManager());
        const QString chosen = QDir(journey.folder.path()).filePath(QStringLiteral("chosen.mdb"));
        std::unique_ptr<DatabaseLock> lock;
        if (locked) {
            QVERIFY(QFile::copy(journey.folder.databasePath(), chosen));
            lock = std::make_unique<DatabaseLock>(chosen, DatabaseLock::Kind::Exclusive);
        } else {
            writeDamagedDirectory(chosen);
        }
        QVERIFY(QFile::exists(chosen));
        const QString caption = journey.managerCaption();
        m_display->key(QStringLiteral("ctrl+o"));
        const RealDisplay::WindowId chooser = journey.vorla->waitForWindow(
            exactly(vorla::frmMainTexts::OpenDatabaseCaption));
        QVERIFY2(chooser && journey.waitForFocus(chooser), "Ctrl+O opened no chooser");
        m_display->key(QStringLiteral("ctrl+a"));
        m_display->type(chosen);
        // The please-wait window has no title (the X server has the
        // program's name for it); the box has its own.
        const auto pleaseWaitShown = [&] {
            const QList<RealDisplay::WindowId> untitled = journey.vorla->windows(QStringLiteral("^(Vorla)?$"));
            return std::any_of(untitled.cbegin(), untitled.cend(),
                               [&](RealDisplay::WindowId window) { return m_display->isViewable(window); });
        };
        QVERIFY(!pleaseWaitShown());
        m_display->key(QStringLiteral("Return"));
        RealDisplay::WindowId box = 0;
        bool pleaseWaitSeen = false;
        bool pleaseWaitWithTheBox = false;
        QVERIFY2(RealDisplay::waitUntil(
                     [&] {
                         const QList<RealDisplay::WindowId> boxes = journey.vorla->windows(exactly(boxTitle));
                         if (boxes.isEmpty() || !m_display->isViewable(boxes.first())) {
                             pleaseWaitSeen = pleaseWaitSeen || pleaseWaitShown();
                             return false;
                         }
                         box = boxes.first();
                         pleaseWaitWithTheBox = pleaseWaitShown();
                         return true;
                     },
                     20000),
                 qPrintable(QStringLiteral("no box for the chosen file: ") + journey.vorla->errors()));
        journey.shot(locked ? QStringLiteral("locked-box") : QStringLiteral("damaged-box"));
        QVERIFY2(!pleaseWaitWithTheBox, "the please-wait window was still shown with the box");
        // The lock's wait is long enough to see the window it waits under.
        if (locked)
            QVERIFY2(pleaseWaitSeen, "no please-wait window during the lock's wait");
        lock.reset();
        QVERIFY(journey.waitForFocus(box));
        m_display->key(QStringLiteral("Return"));
        QVERIFY(RealDisplay::waitUntil([&] { return !m_display->isViewable(box); }));
        QVERIFY(!pleaseWaitShown());
        QCOMPARE(journey.managerCaption(), caption);
    }
};

QTEST_MAIN(ManagerRealWindows)
#include "test_manager_real_windows.moc"
