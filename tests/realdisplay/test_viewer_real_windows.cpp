// The viewer's gestures made as a user makes them: Phone (and, where another
// program must hold the focus, Vorla) run as their own processes in real
// windows (Xvfb, with openbox unless a journey says otherwise), input goes
// in through the X server, and each journey is checked on the database, the
// window list or the screen's pixels.

#include "tests/realdisplay/Journey.h"
#include "tests/realdisplay/PagedMembers.h"

#include "common/core/Cp932.h"
#include "common/core/DirectoryStore.h"
#include "common/core/MemberSearchPages.h"
#include "common/core/Settings.h"

#include "manager/windows/frmMain.h"
#include "manager/windows/frmPropaty.h"
#include "manager/windows/frmPropatyTexts.h"
#include "tests/support/RecordingMessageService.h"
#include "viewer/logic/ViewerSearch.h"
#include "viewer/windows/frmFind.h"
#include "viewer/windows/frmMemo.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QListWidget>
#include <QRegularExpression>
#include <QTest>

#include <algorithm>
#include <functional>

namespace {

// Rows of the demo's root menu window: four members, the separator, then
// the groups.
constexpr int RepresentativeRow = 0; // 代表電話, an ordinary number
constexpr int GeneralAffairsRow = 5; // 総務部
// The demo's groups down to 高橋 健: 総務部, 総務課, 施設係.
constexpr int GeneralAffairs = 1;
constexpr int GeneralSection = 2;
constexpr int FacilitiesSection = 4;

// The rows (screen y) of a picture where most of the row is a strongly
// coloured highlight.
QList<int> highlightedRows(const QImage &shot, const QRect &area)
{
    QList<int> rows;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        int coloured = 0;
        for (int x = area.left(); x <= area.right(); ++x)
            if (shot.pixelColor(x, y).hsvSaturation() > 100)
                ++coloured;
        if (coloured > area.width() / 2)
            rows << y;
    }
    return rows;
}

int saturatedPixels(const QImage &shot, const QRect &area)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (shot.pixelColor(x, y).hsvSaturation() > 80)
                ++count;
    return count;
}

// A group of the root long enough that its window scrolls: "Long 0001" to
// "Long 1210", numbers 5001 on; its row in the root window.
constexpr int LongGroupMembers = 1210;
constexpr int LongGroupRow = 8; // after 技術部

int addLongGroup(const JourneyFolder &folder)
{
    folder.execute(QStringLiteral("INSERT INTO tblGroup (ParentID, Name, SortNumber) VALUES (0, ?, 4)"),
                   {QStringLiteral("Long")});
    const int group = folder.groupId(QStringLiteral("Long"));
    folder.execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                                  "INSERT INTO tblMember (ParentID, Name, PhoneNumber, SortNumber) "
                                  "SELECT ?, printf('Long %04d', i), printf('%d', 5000 + i), i FROM n"),
                   {LongGroupMembers, group});
    return group;
}

// How many rows the window's rows moved up between two pictures of it: the
// shift under which the rows shown now are the rows shown before, found by
// comparing each shown row's strip of pixels. A row marked in one picture
// and not the other may differ; -1 when no shift explains the pictures.
int rowsScrolled(const QImage &before, const QImage &after, const ViewerPlaces::Scrolled &places, int width)
{
    const auto strip = [&](const QImage &shot, int shown) {
        const QPoint centre = places.shownRow(shown);
        return shot.copy(QRect(2, centre.y() - places.rowPitch / 2 + 1, width - 4, places.rowPitch - 2));
    };
    for (int shift = 0; shift < places.shownRows - 6; ++shift) {
        int differing = 0;
        for (int shown = 0; shown + shift < places.shownRows; ++shown)
            if (strip(after, shown) != strip(before, shown + shift))
                ++differing;
        if (differing <= 2)
            return shift;
    }
    return -1;
}

// The rows of a list window (its row height, its first row's rectangle
// on the screen) that show anything besides the background, from the first
// one on; the first empty row ends the count.
int filledRows(const QImage &shot, const QRect &firstRow, int rows)
{
    const QRgb background = shot.pixel(firstRow.topLeft() + QPoint(0, rows * firstRow.height() - 1));
    for (int row = 0; row < rows; ++row) {
        const QRect band = firstRow.translated(0, row * firstRow.height()).adjusted(2, 1, -2, -1);
        bool filled = false;
        for (int y = band.top(); y <= band.bottom() && !filled; ++y)
            for (int x = band.left(); x <= band.right() && !filled; ++x)
                filled = shot.pixel(x, y) != background;
        if (!filled)
            return row;
    }
    return rows;
}

} // namespace

class ViewerRealWindows : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<RealDisplay> m_display;
    RecordingMessageService m_messages;

    // Opens the root window and points at the long group: its window.
    RealDisplay::WindowId openLongMenu(Journey &journey) const
    {
        const RealDisplay::WindowId root = journey.openRootMenu();
        if (!staysShown(root))
            return 0;
        const QList<RealDisplay::WindowId> before = journey.phone->windows();
        m_display->pointAt(m_display->at(root, ViewerPlaces::menuRow(LongGroupRow)));
        const RealDisplay::WindowId window = journey.waitForNewWindow(*journey.phone, before, 5000);
        return window && journey.waitUntilDrawn(window) ? window : 0;
    }

    // The menu window is still shown a while after it opened: one that the
    // focus moving closes again is gone well within this time.
    bool staysShown(RealDisplay::WindowId window) const
    {
        constexpr int StaysShownMs = 800;
        if (!window)
            return false;
        QTest::qWait(StaysShownMs);
        return m_display->isViewable(window);
    }

    // The first row of the search window's name column on the screen.
    QRect firstHitRow(const phone::frmFind &places, RealDisplay::WindowId find) const
    {
        QListWidget *names = places.lstControl[3];
        names->addItem(QStringLiteral("x"));
        const QRect row = names->visualItemRect(names->item(0));
        const QRect first(names->viewport()->mapTo(&places, row.topLeft()) + m_display->windowRect(find).topLeft(),
                          QSize(names->viewport()->width(), row.height()));
        names->clear();
        return first;
    }

    // Clicks into the text box of the window and, once the window has the
    // keyboard, types the text; false when it never got the keyboard.
    bool typeInto(Journey &journey, RealDisplay::WindowId window, QPoint box, const QString &text) const
    {
        m_display->click(m_display->at(window, box));
        if (!journey.waitForFocus(window))
            return false;
        m_display->type(text);
        return true;
    }

    // Saves a memo that another program changed since the window read it:
    // firstSave asks, and Enter answers いいえ, the default: nothing written,
    // the window kept; secondSave asks again, and はい (its key Y) writes the
    // typed text and closes the window.
    void declineThenConfirmOverwrite(Journey &journey, RunningProgram &program, RealDisplay::WindowId window,
                                     QPoint firstSave, QPoint secondSave, const std::function<QString()> &storedMemo,
                                     const QString &theirs, const QString &typed)
    {
        const QList<RealDisplay::WindowId> before = program.windows();
        m_display->click(m_display->at(window, firstSave));
        RealDisplay::WindowId question = journey.waitForNewWindow(program, before, 5000);
        QVERIFY2(question, "saving over a memo changed meanwhile asked nothing");
        QVERIFY(journey.waitForFocus(question));
        journey.shot(QStringLiteral("question"));
        m_display->key(QStringLiteral("Return"));
        QVERIFY(RealDisplay::waitUntil([&] { return !m_display->isViewable(question); }));
        m_display->click(m_display->at(window, secondSave));
        question = journey.waitForNewWindow(program, before, 5000);
        QVERIFY2(question, "saving again after Enter asked nothing");
        // The program asks again only after it has done with the first
        // answer: had Enter written, the typed text would be stored by now.
        QCOMPARE(storedMemo(), theirs);
        QVERIFY(m_display->isViewable(window));
        QVERIFY(journey.waitForFocus(question));
        m_display->key(QStringLiteral("y"));
        QVERIFY(RealDisplay::waitUntil([&] { return storedMemo() == typed; }));
        QVERIFY(RealDisplay::waitUntil([&] { return !m_display->isViewable(window); }));
    }

    // Opens the memo window of 代表電話 from the root menu window.
    RealDisplay::WindowId openRepresentativeMemo(Journey &journey) const
    {
        const RealDisplay::WindowId root = journey.openRootMenu();
        if (!staysShown(root))
            return 0;
        const QList<RealDisplay::WindowId> before = journey.phone->windows();
        m_display->doubleClick(m_display->at(root, ViewerPlaces::menuRow(RepresentativeRow)));
        return journey.waitForNewWindow(*journey.phone, before);
    }

    // Opens the manager's properties of 代表電話 from its list.
    RealDisplay::WindowId openRepresentativeProperties(Journey &journey) const
    {
        m_display->doubleClick(journey.item(Journey::memberKey(1)));
        return journey.vorla->waitForWindow(QStringLiteral("^代表電話")
                                            + QRegularExpression::escape(vorla::frmPropatyTexts::PropertiesOf));
    }

    // Whether 番号一覧 comes to be drawn marked in the bar, as when the keys
    // stand on it.
    bool browseIsMarked(Journey &journey) const
    {
        const QPoint browse = journey.barEntry(QStringLiteral("mnu0Group_0"));
        const QColor highlight = QApplication::palette().color(QPalette::Active, QPalette::Highlight);
        return RealDisplay::waitUntil([&] {
            return Journey::countColour(m_display->screenshot(), QRect(browse - QPoint(16, 4), QSize(32, 8)), highlight,
                                        12)
                   > 60;
        });
    }

private slots:
    void initTestCase()
    {
        m_display = std::make_unique<RealDisplay>();
        QVERIFY2(m_display->isRunning(), qPrintable(m_display->error()));
        QVERIFY2(m_display->startWindowManager(), "openbox did not take the screen");
    }

    void cleanupTestCase() { m_display.reset(); }

    void pointingAtAGroupAndHoldingStillOpensItsSubmenu()
    {
        Journey journey(*m_display);
        QVERIFY(journey.startViewer());
        const RealDisplay::WindowId root = journey.openRootMenu();
        QVERIFY2(staysShown(root), "番号一覧 opened no root menu window");
        const QList<RealDisplay::WindowId> before = journey.phone->windows();
        m_display->pointAt(m_display->at(root, ViewerPlaces::menuRow(GeneralAffairsRow)));
        const RealDisplay::WindowId submenu = journey.waitForNewWindow(*journey.phone, before, 5000);
        journey.shot(QStringLiteral("submenu"));
        QVERIFY2(submenu, "holding still on 総務部 opened no submenu");
        // The pointed row is drawn inverted: black behind white text.
        const QImage screen = m_display->screenshot();
        const QPoint row = m_display->at(root, ViewerPlaces::menuRow(GeneralAffairsRow));
        QVERIFY(Journey::countColour(screen, QRect(row + QPoint(-4, -3), QSize(40, 6)), Qt::black) > 60);
        QVERIFY(m_display->windowRect(submenu).left() >= m_display->windowRect(root).left());
    }

    void browseOpensTheRootMenuWhileAnotherProgramHasTheFocus()
    {
        Journey journey(*m_display);
        QVERIFY(journey.startManager());
        QVERIFY(journey.startViewer());
        m_display->click(journey.listBlank());
        QVERIFY2(RealDisplay::waitUntil([&] { return m_display->focusWindow() == journey.managerWindow; }, 5000),
                 "Vorla did not take the focus");
        const RealDisplay::WindowId root = journey.openRootMenu();
        journey.shot(QStringLiteral("opened"));
        QVERIFY2(staysShown(root), "one click on 番号一覧 left no root menu window");
    }

    void browseOpensTheRootMenuWithoutAWindowManager()
    {
        m_display->stopWindowManager();
        QVERIFY(!m_display->hasWindowManager());
        auto restore = qScopeGuard([this] { m_display->startWindowManager(); });
        Journey journey(*m_display);
        QVERIFY(journey.startViewer());
        const RealDisplay::WindowId root = journey.openRootMenu();
        journey.shot(QStringLiteral("opened"));
        QVERIFY2(staysShown(root), "the first click on 番号一覧 left no root menu window");
    }

    void browseOpensTheRootMenuAfterAMemoCloses()
    {
        Journey journey(*m_display);
        QVERIFY(journey.startViewer());
        const RealDisplay::WindowId root = journey.openRootMenu();
        QVERIFY(staysShown(root));
        const QList<RealDisplay::WindowId> before = journey.phone->windows();
        m_display->doubleClick(m_display->at(root, ViewerPlaces::menuRow(RepresentativeRow)));
        const RealDisplay::WindowId memo = journey.waitForNewWindow(*journey.phone, before);
        QVERIFY2(memo, "a double click on 代表電話 opened no memo window");
        m_display->key(QStringLiteral("Escape"));
        QVERIFY(RealDisplay::waitUntil([&] { return !m_display->isViewable(memo); }));
        // The keyboard back in one of the viewer's windows.
        QVERIFY(RealDisplay::waitUntil([&] { return journey.phone->windows().contains(m_display->focusWindow()); }));
        const RealDisplay::WindowId again = journey.openRootMenu();
        journey.shot(QStringLiteral("opened"));
        QVERIFY2(staysShown(again) || staysShown(root),
                 "one click on 番号一覧 after the memo left no root menu window");
    }

    void updatingAMemoKeepsTheCascadeWithItsRefreshedMark()
    {
        Journey journey(*m_display);
        QVERIFY(journey.startViewer());
        const RealDisplay::WindowId root = journey.openRootMenu();
        QVERIFY(staysShown(root));
        const QRect mark = ViewerPlaces::noteMark(RepresentativeRow).translated(m_display->windowRect(root).topLeft());
        QCOMPARE(saturatedPixels(m_display->screenshot(), mark), 0);

        const QList<RealDisplay::WindowId> before = journey.phone->windows();
        m_display->doubleClick(m_display->at(root, ViewerPlaces::menuRow(RepresentativeRow)));
        const RealDisplay::WindowId memo = journey.waitForNewWindow(*journey.phone, before);
        QVERIFY2(memo, "a double click on 代表電話 opened no memo window");
        const phone::frmMemo places;
        m_display->click(m_display->at(memo, controlCentre(places, QStringLiteral("txtMemo"))));
        m_display->type(QStringLiteral("call back"));
        journey.shot(QStringLiteral("memo"));
        m_display->click(m_display->at(memo, controlCentre(places, QStringLiteral("cmdForm_0"))));
        QVERIFY(RealDisplay::waitUntil([&] {
            return journey.folder.value(QStringLiteral("SELECT Memo FROM tblMember WHERE ID = 1"))
                   == QStringLiteral("call back");
        }));
        // 更新 stores and keeps the memo open; 閉じる closes it.
        m_display->click(m_display->at(memo, controlCentre(places, QStringLiteral("cmdForm_2"))));
        QVERIFY(RealDisplay::waitUntil([&] { return !m_display->isViewable(memo); }));
        QVERIFY2(RealDisplay::waitUntil([&] { return saturatedPixels(m_display->screenshot(), mark) > 10; }),
                 "the row shows no memo mark");
        journey.shot(QStringLiteral("updated"));
        QVERIFY2(staysShown(root), "the root menu window closed with the memo");
    }

    void typingPastTheMemosLengthStopsThere()
    {
        Journey journey(*m_display);
        // 65,530 characters as the column counts them, in lines of 64.
        QString memo;
        while (memo.size() + 66 <= 65530)
            memo += QString(64, u'm') + QStringLiteral("\r\n");
        memo += QString(65530 - memo.size(), u'm');
        journey.folder.execute(QStringLiteral("UPDATE tblMember SET Memo = ? WHERE ID = 1"), {memo});
        QVERIFY(journey.startViewer());
        const RealDisplay::WindowId window = openRepresentativeMemo(journey);
        QVERIFY2(window, "a double click on 代表電話 opened no memo window");
        const phone::frmMemo places;
        m_display->click(m_display->at(window, controlCentre(places, QStringLiteral("txtMemo"))));
        m_display->key(QStringLiteral("ctrl+End"));
        m_display->type(QStringLiteral("abcdefgh"));
        journey.shot(QStringLiteral("full"));
        m_display->click(m_display->at(window, controlCentre(places, QStringLiteral("cmdForm_1"))));
        QVERIFY2(RealDisplay::waitUntil([&] { return !m_display->isViewable(window); }),
                 qPrintable(journey.phone->errors()));
        QCOMPARE(journey.folder.value(QStringLiteral("SELECT Memo FROM tblMember WHERE ID = 1")).toString(),
                 memo + QStringLiteral("abcde"));
    }

    // OK on a member gone meanwhile: the box, then the window stays with the
    // typed text, and once the member is back OK stores that text.
    void okAfterAFailedSaveKeepsTheWindowAndTheText()
    {
        Journey journey(*m_display);
        QVERIFY(journey.startViewer());
        const RealDisplay::WindowId memo = openRepresentativeMemo(journey);
        QVERIFY2(memo, "a double click on 代表電話 opened no memo window");
        const phone::frmMemo places;
        QVERIFY(typeInto(journey, memo, controlCentre(places, QStringLiteral("txtMemo")), QStringLiteral("call back")));
        // The member goes away for a while under another ID.
        journey.folder.execute(QStringLiteral("UPDATE tblMember SET ID = 100000 WHERE ID = 1"));
        const QList<RealDisplay::WindowId> before = journey.phone->windows();
        m_display->click(m_display->at(memo, controlCentre(places, QStringLiteral("cmdForm_1"))));
        const RealDisplay::WindowId box = journey.waitForNewWindow(*journey.phone, before, 5000);
        QVERIFY2(box, "OK on a member that is gone showed no box");
        QVERIFY(journey.waitForFocus(box));
        journey.shot(QStringLiteral("failed"));
        m_display->key(QStringLiteral("Return"));
        QVERIFY(RealDisplay::waitUntil([&] { return !m_display->isViewable(box); }));
        QVERIFY2(m_display->isViewable(memo), "the memo window closed with the failed save");
        journey.folder.execute(QStringLiteral("UPDATE tblMember SET ID = 1 WHERE ID = 100000"));
        m_display->click(m_display->at(memo, controlCentre(places, QStringLiteral("cmdForm_1"))));
        QVERIFY2(RealDisplay::waitUntil([&] {
                     return journey.folder.value(QStringLiteral("SELECT Memo FROM tblMember WHERE ID = 1"))
                            == QStringLiteral("call back");
                 }),
                 "the typed text was not kept for the second OK");
        QVERIFY(RealDisplay::waitUntil([&] { return !m_display->isViewable(memo); }));
    }

    void memoWrittenInADirectoryOnAServerIsStoredThere()
    {
        if (testServerLocation().isEmpty())
            QSKIP("no PostgreSQL server for the tests (KOBARU_TEST_PG is not set)");
        Journey journey(*m_display, TestBackend::Server);
        QVERIFY(journey.startViewer());
        const RealDisplay::WindowId root = journey.openRootMenu();
        QVERIFY2(staysShown(root), "the root menu window of the server's directory did not open");
        const QList<RealDisplay::WindowId> before = journey.phone->windows();
        m_display->doubleClick(m_display->at(root, ViewerPlaces::menuRow(RepresentativeRow)));
        const RealDisplay::WindowId memo = journey.waitForNewWindow(*journey.phone, before);
        QVERIFY2(memo, "a double click on 代表電話 opened no memo window");
        const phone::frmMemo places;
        m_display->click(m_display->at(memo, controlCentre(places, QStringLiteral("txtMemo"))));
        m_display->type(QStringLiteral("call back"));
        m_display->click(m_display->at(memo, controlCentre(places, QStringLiteral("cmdForm_1"))));
        QVERIFY2(RealDisplay::waitUntil([&] {
                     return journey.folder.value(QStringLiteral("SELECT Memo FROM tblMember WHERE ID = 1"))
                            == QStringLiteral("call back");
                 }),
                 qPrintable(journey.phone->errors()));
        QVERIFY(journey.folder.value(QStringLiteral("SELECT DateWritingMemo FROM tblMember WHERE ID = 1"))
                    .toString()
                    .startsWith(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))));
        QVERIFY(RealDisplay::waitUntil([&] { return !m_display->isViewable(memo); }));
        journey.shot(QStringLiteral("stored"));
    }

    void searchColumnsKeepANameBesideItsNumberAfterScrolling()
    {
        Journey journey(*m_display);
        for (int i = 1; i <= 60; ++i)
            journey.folder.execute(
                QStringLiteral("INSERT INTO tblMember (ParentID, Name, PhoneNumber, SortNumber) VALUES (1, ?, ?, ?)"),
                {QStringLiteral("Hit %1").arg(i, 2, 10, QChar(u'0')), QStringLiteral("%1").arg(9000 + i), 100 + i});
        QVERIFY(journey.startViewer());
        const QList<RealDisplay::WindowId> before = journey.phone->windows();
        m_display->click(journey.barEntry(QStringLiteral("mnuFind")));
        const RealDisplay::WindowId find = journey.waitForNewWindow(*journey.phone, before);
        QVERIFY2(find, "検索 opened no search window");
        QVERIFY(journey.waitForFocus(find));
        m_display->type(QStringLiteral("Hit"));
        m_display->key(QStringLiteral("Return"));
        const phone::frmFind places(nullptr);
        // The hits fill the column's rows.
        const QRect firstRow = firstHitRow(places, find);
        QVERIFY(RealDisplay::waitUntil([&] { return filledRows(m_display->screenshot(), firstRow, 5) == 5; }));
        const QRect names = controlRect(places, QStringLiteral("lstControl_3"))
                                .translated(m_display->windowRect(find).topLeft());
        const QRect numbers = controlRect(places, QStringLiteral("lstControl_4"))
                                  .translated(m_display->windowRect(find).topLeft());
        m_display->wheel(names.center(), 4);
        m_display->click(names.center());
        QList<int> nameRows;
        QList<int> numberRows;
        RealDisplay::waitUntil([&] {
            const QImage screen = m_display->screenshot();
            nameRows = highlightedRows(screen, names.adjusted(4, 4, -20, -4));
            numberRows = highlightedRows(screen, numbers.adjusted(4, 4, -20, -4));
            return !nameRows.isEmpty() && !numberRows.isEmpty() && std::abs(numberRows.first() - nameRows.first()) <= 1
                   && std::abs(numberRows.last() - nameRows.last()) <= 1;
        });
        journey.shot(QStringLiteral("scrolled"));
        QVERIFY2(!nameRows.isEmpty(), "no selected row in the name column");
        QVERIFY2(!numberRows.isEmpty(), "no selected row in the number column");
        // One line: the two highlights start and end together.
        QVERIFY2(std::abs(numberRows.first() - nameRows.first()) <= 1
                     && std::abs(numberRows.last() - nameRows.last()) <= 1,
                 qPrintable(QStringLiteral("name row at y %1-%2, number row at y %3-%4")
                                .arg(nameRows.first())
                                .arg(nameRows.last())
                                .arg(numberRows.first())
                                .arg(numberRows.last())));
    }
    // More hits than two pages: End on the last listed row lists the next
    // page, so that End once a page reaches the last hit, whose memo Enter
    // opens.
    void endReachesTheLastHitPageByPageAndEnterOpensItsMemo()
    {
        Journey journey(*m_display);
        constexpr int Hits = 250;
        addPagedMembers(journey.folder, Hits, GeneralAffairs);
        const QList<MemberSearchHit> hits = [&] {
            DirectoryStore store(journey.folder.databasePath(), DirectoryStore::Access::ReadOnly);
            return phone::searchMembersForViewer(store, PagedKey);
        }();
        QCOMPARE(hits.size(), Hits);
        QVERIFY(journey.startViewer());
        const QList<RealDisplay::WindowId> bar = journey.phone->windows();
        m_display->click(journey.barEntry(QStringLiteral("mnuFind")));
        const RealDisplay::WindowId find = journey.waitForNewWindow(*journey.phone, bar);
        QVERIFY2(find, "検索 opened no search window");
        QVERIFY(journey.waitForFocus(find));
        m_display->type(PagedKey);
        m_display->key(QStringLiteral("Return"));
        const phone::frmFind places(nullptr);
        const QRect firstRow = firstHitRow(places, find);
        QVERIFY2(RealDisplay::waitUntil([&] { return filledRows(m_display->screenshot(), firstRow, 5) == 5; }),
                 "the search showed no hits");
        const QRect names = controlRect(places, QStringLiteral("lstControl_3"))
                                .translated(m_display->windowRect(find).topLeft());
        const auto namesShown = [&] { return m_display->screenshot().copy(names); };
        // Each End moves the rows shown: to the end of the listed page, which
        // lists the next one, until the last hit.
        const int pages = (Hits + MemberSearchPages::PageRows - 1) / MemberSearchPages::PageRows;
        for (int page = 1; page <= pages; ++page) {
            const QImage before = namesShown();
            m_display->key(QStringLiteral("End"));
            QVERIFY2(RealDisplay::waitUntil([&] { return namesShown() != before; }),
                     qPrintable(QStringLiteral("End number %1 showed no further hits").arg(page)));
        }
        journey.shot(QStringLiteral("last-hit"));
        const QList<RealDisplay::WindowId> before = journey.phone->windows();
        m_display->key(QStringLiteral("Return"));
        const RealDisplay::WindowId memo = journey.waitForNewWindow(*journey.phone, before);
        QVERIFY2(memo, "Enter on the last hit opened no memo window");
        const phone::frmMemo memoPlaces;
        QVERIFY(
            typeInto(journey, memo, controlCentre(memoPlaces, QStringLiteral("txtMemo")), QStringLiteral("last one")));
        m_display->click(m_display->at(memo, controlCentre(memoPlaces, QStringLiteral("cmdForm_1"))));
        QVERIFY2(RealDisplay::waitUntil([&] { return !m_display->isViewable(memo); }),
                 qPrintable(journey.phone->errors()));
        // Exactly the last hit got the memo.
        QCOMPARE(journey.folder.count(QStringLiteral("SELECT COUNT(*) FROM tblMember WHERE Memo = ?"),
                                      {QStringLiteral("last one")}),
                 1);
        QCOMPARE(journey.folder
                     .value(QStringLiteral("SELECT ID FROM tblMember WHERE Memo = ?"), {QStringLiteral("last one")})
                     .toInt(),
                 hits.last().id);
    }

    // The wheel over the hits brings the end of the listed page into view,
    // which lists the next page: the wheel goes on past the first page, and
    // the row it comes to is a hit of a later page.
    void theWheelScrollsOnPastTheFirstPageOfHits()
    {
        Journey journey(*m_display);
        constexpr int Hits = 250;
        addPagedMembers(journey.folder, Hits, GeneralAffairs);
        const QList<MemberSearchHit> hits = [&] {
            DirectoryStore store(journey.folder.databasePath(), DirectoryStore::Access::ReadOnly);
            return phone::searchMembersForViewer(store, PagedKey);
        }();
        QVERIFY(journey.startViewer());
        const QList<RealDisplay::WindowId> bar = journey.phone->windows();
        m_display->click(journey.barEntry(QStringLiteral("mnuFind")));
        const RealDisplay::WindowId find = journey.waitForNewWindow(*journey.phone, bar);
        QVERIFY2(find, "検索 opened no search window");
        QVERIFY(journey.waitForFocus(find));
        m_display->type(PagedKey);
        m_display->key(QStringLiteral("Return"));
        const phone::frmFind places(nullptr);
        const QRect firstRow = firstHitRow(places, find);
        QVERIFY2(RealDisplay::waitUntil([&] { return filledRows(m_display->screenshot(), firstRow, 5) == 5; }),
                 "the search showed no hits");
        const QRect names = controlRect(places, QStringLiteral("lstControl_3"))
                                .translated(m_display->windowRect(find).topLeft());
        const auto namesShown = [&] { return m_display->screenshot().copy(names); };
        // Ten notches a turn, three rows a notch: the first page alone would
        // stop the rows after four turns.
        for (int turn = 1; turn <= 6; ++turn) {
            const QImage before = namesShown();
            m_display->wheel(names.center(), 10);
            QVERIFY2(RealDisplay::waitUntil([&] { return namesShown() != before; }),
                     qPrintable(QStringLiteral("turn %1 of the wheel moved no hits").arg(turn)));
        }
        journey.shot(QStringLiteral("wheeled"));
        // The top row shown, opened, is a hit past the first page.
        m_display->click(firstRow.center());
        const QList<RealDisplay::WindowId> before = journey.phone->windows();
        m_display->key(QStringLiteral("Return"));
        const RealDisplay::WindowId memo = journey.waitForNewWindow(*journey.phone, before);
        QVERIFY2(memo, "Enter on the hit opened no memo window");
        const phone::frmMemo memoPlaces;
        QVERIFY(typeInto(journey, memo, controlCentre(memoPlaces, QStringLiteral("txtMemo")),
                         QStringLiteral("wheeled to")));
        m_display->click(m_display->at(memo, controlCentre(memoPlaces, QStringLiteral("cmdForm_1"))));
        QVERIFY2(RealDisplay::waitUntil([&] { return !m_display->isViewable(memo); }),
                 qPrintable(journey.phone->errors()));
        const int id = journey.folder
                           .value(QStringLiteral("SELECT ID FROM tblMember WHERE Memo = ?"),
                                  {QStringLiteral("wheeled to")})
                           .toInt();
        const auto found = std::find_if(hits.cbegin(), hits.cend(),
                                        [id](const MemberSearchHit &hit) { return hit.id == id; });
        QVERIFY2(found != hits.cend(), "no hit got the memo");
        QVERIFY2(found - hits.cbegin() >= MemberSearchPages::PageRows,
                 qPrintable(QStringLiteral("the wheel came only to hit %1").arg(found - hits.cbegin())));
    }

    void theWheelScrollsALongMenuWindowThreeRowsANotch()
    {
        Journey journey(*m_display);
        addLongGroup(journey.folder);
        QVERIFY(journey.startViewer());
        const RealDisplay::WindowId longMenu = openLongMenu(journey);
        QVERIFY2(longMenu, "pointing at Long opened no submenu");
        const ViewerPlaces::Scrolled places = ViewerPlaces::scrolledMenu(LongGroupMembers, 1024);
        QVERIFY2(places.shownRows > 20, "the long group's window shows no scroll markers");
        const int width = m_display->windowRect(longMenu).width();
        const QPoint over = m_display->at(longMenu, places.shownRow(10));
        m_display->pointAt(over);
        QVERIFY(RealDisplay::waitUntil([&] { return Journey::isRowMarked(m_display->screenshot(), over); }));
        const QImage start = m_display->windowShot(longMenu);
        const auto scrolledBy = [&](int rows) {
            return RealDisplay::waitUntil(
                [&] { return rowsScrolled(start, m_display->windowShot(longMenu), places, width) == rows; });
        };
        m_display->wheel(over, 2);
        QVERIFY(scrolledBy(2 * 3));
        journey.shot(QStringLiteral("two-notches"));
        m_display->wheel(over, -2);
        QVERIFY(scrolledBy(0));
        // Turned back past the first row it stays there: a notch down from
        // there scrolls three rows again.
        m_display->wheel(over, -3);
        m_display->wheel(over, 1);
        QVERIFY(scrolledBy(3));
    }

    void holdingAScrollMarkerRepeatsUntilTheRelease()
    {
        Journey journey(*m_display);
        addLongGroup(journey.folder);
        QVERIFY(journey.startViewer());
        const RealDisplay::WindowId longMenu = openLongMenu(journey);
        QVERIFY2(longMenu, "pointing at Long opened no submenu");
        const ViewerPlaces::Scrolled places = ViewerPlaces::scrolledMenu(LongGroupMembers, 1024);
        const int width = m_display->windowRect(longMenu).width();
        // The upper marker moves the rows up, towards the later ones; the
        // lower one back.
        const QPoint upper = m_display->at(longMenu, places.upperMarker);
        const QPoint lower = m_display->at(longMenu, places.lowerMarker);
        const int firstRepeatMs = ViewerPlaces::markerFirstRepeatMs();
        const int repeatMs = ViewerPlaces::markerRepeatMs();
        m_display->pointAt(upper);
        QVERIFY(journey.waitUntilDrawn(longMenu));
        const QImage start = m_display->windowShot(longMenu);
        // A click scrolls one row.
        m_display->click(upper);
        QVERIFY(RealDisplay::waitUntil(
            [&] { return rowsScrolled(start, m_display->windowShot(longMenu), places, width) == 1; }));
        // Held past the first repeat and sixteen more: a row after the first
        // repeat's delay, then one a repeat (a busy machine may fire late,
        // never early).
        QElapsedTimer holding;
        holding.start();
        m_display->press();
        QTest::qWait(firstRepeatMs + 16 * repeatMs);
        m_display->release();
        const qint64 heldMs = holding.elapsed();
        QVERIFY(journey.waitUntilDrawn(longMenu));
        journey.shot(QStringLiteral("held"));
        const QImage held = m_display->windowShot(longMenu);
        const int scrolled = rowsScrolled(start, held, places, width);
        // At least two repeats; at most one a repeat after the first delay,
        // with the press and release themselves taking some of the time
        // measured.
        const qint64 most = 1 + (heldMs - firstRepeatMs) / repeatMs + 1;
        QVERIFY2(scrolled >= 1 + 2 && scrolled <= most,
                 qPrintable(QStringLiteral("scrolled %1 rows in %2 ms").arg(scrolled).arg(heldMs)));
        // Nothing moves after the release: a repeat left running would have
        // moved a row within the first repeat's delay.
        QTest::qWait(firstRepeatMs);
        QCOMPARE(rowsScrolled(held, m_display->windowShot(longMenu), places, width), 0);
        // Held on the lower marker long enough for ten rows more than it
        // scrolled, the rows go back and stop at the first.
        m_display->pointAt(lower);
        m_display->press();
        QTest::qWait(firstRepeatMs + repeatMs * (scrolled + 10));
        m_display->release();
        QVERIFY(RealDisplay::waitUntil(
            [&] { return rowsScrolled(start, m_display->windowShot(longMenu), places, width) == 0; }));
    }

    void theKeysReachTheBarAndOpenOneRootWindow_data()
    {
        QTest::addColumn<QString>("reach");
        QTest::addColumn<bool>("openedByMouseFirst");
        QTest::newRow("alt") << QStringLiteral("alt") << false;
        QTest::newRow("F10") << QStringLiteral("F10") << false;
        QTest::newRow("alt while a root window is open") << QStringLiteral("alt") << true;
    }

    void theKeysReachTheBarAndOpenOneRootWindow()
    {
        QFETCH(QString, reach);
        QFETCH(bool, openedByMouseFirst);
        Journey journey(*m_display);
        QVERIFY(journey.startViewer());
        QVERIFY2(RealDisplay::waitUntil([&] { return m_display->focusWindow() == journey.viewerBar; }, 5000),
                 "the bar did not take the focus");
        if (openedByMouseFirst)
            QVERIFY(staysShown(journey.openRootMenu()));
        const QList<RealDisplay::WindowId> before = journey.phone->windows();
        m_display->key(reach);
        // The entry the keys stand on is marked in the bar.
        QVERIFY2(browseIsMarked(journey), "番号一覧 is not marked after the key");
        journey.shot(QStringLiteral("bar-reached"));
        m_display->key(QStringLiteral("Return"));
        const RealDisplay::WindowId root = journey.waitForNewWindow(*journey.phone, before, 5000);
        QVERIFY2(root, "Enter on 番号一覧 opened no root menu window");
        QVERIFY(RealDisplay::waitUntil(
            [&] {
                return Journey::isRowMarked(m_display->screenshot(), m_display->at(root, ViewerPlaces::menuRow(0)));
            },
            3000));
        QVERIFY(RealDisplay::waitUntil([&] { return m_display->focusWindow() == root; }, 3000));
        // One root window: one opened before by the mouse is gone.
        QVERIFY2(RealDisplay::waitUntil([&] { return journey.phone->windows().size() == 2; }, 3000),
                 qPrintable(QStringLiteral("%1 windows").arg(journey.phone->windows().size())));
    }

    void theKeysWalkDownThreeLevelsAndBack()
    {
        Journey journey(*m_display);
        QVERIFY(journey.startViewer());
        QVERIFY2(RealDisplay::waitUntil([&] { return m_display->focusWindow() == journey.viewerBar; }, 5000),
                 "the bar did not take the focus");
        const RealDisplay::WindowId root = journey.openRootMenuFromKeyboard();
        QVERIFY2(root, "Alt and Enter on 番号一覧 opened no root menu window");
        const auto marked = [&](QPoint at) { return Journey::isRowMarked(m_display->screenshot(), at); };
        // Longer than the pointing pause: a group whose window the pause
        // would open again has opened by then.
        const int reopenWatchMs = ViewerPlaces::pointingPauseMs() + 300;
        QVERIFY2(RealDisplay::waitUntil([&] { return marked(journey.menuRow(root, 0, 0)); }, 3000),
                 "the root window's first row is not marked");
        QVERIFY2(RealDisplay::waitUntil([&] { return m_display->focusWindow() == root; }, 3000),
                 "the root window did not take the keyboard");
        // Down over the separator onto 総務部; Up and Down again.
        for (int i = 0; i < 4; ++i)
            m_display->key(QStringLiteral("Down"));
        QVERIFY(RealDisplay::waitUntil([&] { return marked(journey.menuRow(root, 0, GeneralAffairsRow)); }, 3000));
        QVERIFY(!marked(journey.menuRow(root, 0, 3)));
        m_display->key(QStringLiteral("Up"));
        QVERIFY(RealDisplay::waitUntil([&] { return marked(journey.menuRow(root, 0, 3)); }, 3000));
        QList<RealDisplay::WindowId> before = journey.phone->windows();
        m_display->key(QStringLiteral("Down"));
        m_display->key(QStringLiteral("Right"));
        const RealDisplay::WindowId second = journey.waitForNewWindow(*journey.phone, before, 3000);
        QVERIFY2(second, "Right on 総務部 opened no submenu");
        QVERIFY(RealDisplay::waitUntil([&] { return marked(journey.menuRow(second, GeneralAffairs, 0)); }, 3000));
        QVERIFY(RealDisplay::waitUntil([&] { return m_display->focusWindow() == second; }, 3000));
        // 山本 浩二, then 総務課 and Enter: the third level.
        before = journey.phone->windows();
        m_display->key(QStringLiteral("Down"));
        m_display->key(QStringLiteral("Return"));
        const RealDisplay::WindowId third = journey.waitForNewWindow(*journey.phone, before, 3000);
        QVERIFY2(third, "Enter on 総務課 opened no submenu");
        QVERIFY(RealDisplay::waitUntil([&] { return marked(journey.menuRow(third, GeneralSection, 0)); }, 3000));
        QVERIFY(RealDisplay::waitUntil([&] { return m_display->focusWindow() == third; }, 3000));
        // A typed character marks the row that begins with it: 施設係.
        m_display->type(QStringLiteral("施"));
        QVERIFY2(RealDisplay::waitUntil([&] { return marked(journey.menuRow(third, GeneralSection, 1)); }, 3000),
                 "typing 施 did not mark 施設係");
        // The group marked opens after the pause, as pointed at.
        QVERIFY2(RealDisplay::waitUntil([&] { return journey.phone->windows().size() == 5; }, 3000),
                 "施設係 marked from the keyboard did not open after the pause");
        journey.shot(QStringLiteral("third-level"));
        // Left closes the window and everything deeper; the parent keeps its
        // row marked and takes the keyboard back.
        m_display->key(QStringLiteral("Left"));
        QVERIFY(RealDisplay::waitUntil([&] { return !m_display->isViewable(third); }, 3000));
        QVERIFY2(RealDisplay::waitUntil([&] { return journey.phone->windows().size() == 3; }, 3000),
                 qPrintable(QStringLiteral("%1 windows after Left").arg(journey.phone->windows().size())));
        QVERIFY(RealDisplay::waitUntil([&] { return m_display->focusWindow() == second; }, 3000));
        // Past the pointing pause the marked group has not opened again.
        QTest::qWait(reopenWatchMs);
        QVERIFY(marked(journey.menuRow(second, GeneralAffairs, 1)));
        QCOMPARE(journey.phone->windows().size(), 3);
        m_display->key(QStringLiteral("Escape"));
        QVERIFY(RealDisplay::waitUntil([&] { return !m_display->isViewable(second); }, 3000));
        QVERIFY(RealDisplay::waitUntil([&] { return m_display->focusWindow() == root; }, 3000));
        QTest::qWait(reopenWatchMs);
        journey.shot(QStringLiteral("back-at-root"));
        QVERIFY(marked(journey.menuRow(root, 0, GeneralAffairsRow)));
        QCOMPARE(journey.phone->windows().size(), 2);
        m_display->key(QStringLiteral("Escape"));
        QVERIFY(RealDisplay::waitUntil([&] { return !m_display->isViewable(root); }, 3000));
        QCOMPARE(journey.phone->windows(), QList<RealDisplay::WindowId>{journey.viewerBar});
    }

    // F10 and Enter open the root window with the keyboard in it, Enter on
    // 代表電話 its memo; once the memo closes, the keys walk the root window
    // again from the row they left.
    void theKeyboardComesBackToTheMenuWindowAfterTheMemo_data()
    {
        QTest::addColumn<bool>("byOk");
        QTest::addColumn<bool>("windowManager");
        QTest::newRow("Esc") << false << true;
        QTest::newRow("OK") << true << true;
        QTest::newRow("Esc, without a window manager") << false << false;
    }
    void theKeyboardComesBackToTheMenuWindowAfterTheMemo()
    {
        QFETCH(bool, byOk);
        QFETCH(bool, windowManager);
        if (!windowManager)
            m_display->stopWindowManager();
        auto restore = qScopeGuard([&] {
            if (!windowManager)
                m_display->startWindowManager();
        });
        Journey journey(*m_display);
        QVERIFY(journey.startViewer());
        // Without a window manager the bar takes the keyboard once clicked.
        if (!windowManager)
            m_display->click(journey.barEntry(QStringLiteral("mnuBlank_0")));
        QVERIFY2(journey.waitForFocus(journey.viewerBar), "the bar did not take the focus");
        const QList<RealDisplay::WindowId> bar = journey.phone->windows();
        m_display->key(QStringLiteral("F10"));
        m_display->key(QStringLiteral("Return"));
        const RealDisplay::WindowId root = journey.waitForNewWindow(*journey.phone, bar, 5000);
        QVERIFY2(root, "F10 and Enter opened no root menu window");
        const auto marked = [&](int row) {
            return Journey::isRowMarked(m_display->screenshot(), journey.menuRow(root, 0, row));
        };
        QVERIFY(RealDisplay::waitUntil([&] { return marked(RepresentativeRow); }, 3000));
        QVERIFY(journey.waitForFocus(root, 3000));
        const QList<RealDisplay::WindowId> before = journey.phone->windows();
        m_display->key(QStringLiteral("Return"));
        const RealDisplay::WindowId memo = journey.waitForNewWindow(*journey.phone, before, 5000);
        QVERIFY2(memo, "Enter on 代表電話 opened no memo window");
        QVERIFY(journey.waitForFocus(memo));
        if (byOk) {
            const phone::frmMemo places;
            m_display->click(m_display->at(memo, controlCentre(places, QStringLiteral("cmdForm_1"))));
        } else {
            m_display->key(QStringLiteral("Escape"));
        }
        QVERIFY(RealDisplay::waitUntil([&] { return !m_display->isViewable(memo); }));
        QVERIFY2(journey.waitForFocus(root, 3000),
                 qPrintable(QStringLiteral("the keyboard is on the window \"%1\", not the root window")
                                .arg(m_display->windowName(m_display->focusWindow()))));
        journey.shot(QStringLiteral("back"));
        QVERIFY(marked(RepresentativeRow));
        QVERIFY2(m_display->isViewable(root), "the root window closed with the memo");
        // Down marks the next row, Esc closes the window: the keys act there.
        m_display->key(QStringLiteral("Down"));
        QVERIFY2(RealDisplay::waitUntil([&] { return marked(RepresentativeRow + 1); }, 3000),
                 "Down marked no other row after the memo");
        m_display->key(QStringLiteral("Escape"));
        QVERIFY(RealDisplay::waitUntil([&] { return !m_display->isViewable(root); }, 3000));
        QVERIFY(journey.waitForFocus(journey.viewerBar, 3000));
    }

    // A chain of groups one deeper than the menu windows go, a member at the
    // last level they show: ﾒﾆｭｰで表示 opens the cascade down to it, and a
    // group marked there gives the database error box; once it closes, the
    // keys walk that window again.
    void theKeyboardComesBackAfterTheErrorBoxOfTheDeepestLevel()
    {
        Journey journey(*m_display);
        int parent = 0;
        for (int level = 1; level <= 101; ++level) {
            const QString name = QStringLiteral("鎖%1").arg(level);
            journey.folder.execute(QStringLiteral("INSERT INTO tblGroup (ParentID, Name, SortNumber) VALUES (?, ?, 9)"),
                                   {parent, name});
            parent = journey.folder.groupId(name);
            if (level == 100)
                journey.folder.execute(QStringLiteral("INSERT INTO tblMember (ParentID, Name, PhoneNumber, SortNumber) "
                                                      "VALUES (?, ?, ?, 1)"),
                                       {parent, QStringLiteral("最深部"), QStringLiteral("100")});
        }
        QVERIFY(journey.startViewer());
        const QList<RealDisplay::WindowId> bar = journey.phone->windows();
        m_display->click(journey.barEntry(QStringLiteral("mnuFind")));
        const RealDisplay::WindowId find = journey.waitForNewWindow(*journey.phone, bar);
        QVERIFY2(find, "検索 opened no search window");
        QVERIFY(journey.waitForFocus(find, 3000));
        m_display->type(QStringLiteral("最深部"));
        m_display->key(QStringLiteral("Return"));
        const phone::frmFind places(nullptr);
        const QRect firstRow = firstHitRow(places, find);
        QVERIFY2(RealDisplay::waitUntil([&] { return filledRows(m_display->screenshot(), firstRow, 5) == 1; }),
                 "the search did not find 最深部");
        const QList<RealDisplay::WindowId> before = journey.phone->windows();
        m_display->key(QStringLiteral("ctrl+Return"));
        // The windows of levels 0 to 100, the keyboard in the last.
        QVERIFY2(RealDisplay::waitUntil([&] { return journey.phone->windows().size() == before.size() + 101; }, 20000),
                 qPrintable(QStringLiteral("%1 windows").arg(journey.phone->windows().size())));
        RealDisplay::WindowId deepest = 0;
        QVERIFY(RealDisplay::waitUntil([&] {
            deepest = m_display->focusWindow();
            return deepest && !before.contains(deepest) && journey.phone->windows().contains(deepest);
        }));
        const auto marked = [&](int row) {
            return Journey::isRowMarked(m_display->screenshot(),
                                        m_display->at(deepest, ViewerPlaces::menuRow(row, {}, {}, false)));
        };
        QVERIFY(RealDisplay::waitUntil([&] { return marked(0); }, 3000));
        // 鎖101, marked, opens after the pause: one level too deep.
        const QList<RealDisplay::WindowId> cascade = journey.phone->windows();
        m_display->key(QStringLiteral("Down"));
        const RealDisplay::WindowId box = journey.waitForNewWindow(*journey.phone, cascade, 5000);
        QVERIFY2(box, "鎖101 gave no box");
        QCOMPARE(m_display->windowName(box), QStringLiteral("ﾃﾞｰﾀﾍﾞｰｽｵｰﾌﾟﾝｴﾗｰ"));
        QVERIFY(journey.waitForFocus(box));
        journey.shot(QStringLiteral("box"));
        m_display->key(QStringLiteral("Return"));
        QVERIFY(RealDisplay::waitUntil([&] { return !m_display->isViewable(box); }));
        QVERIFY2(journey.waitForFocus(deepest, 3000),
                 qPrintable(QStringLiteral("the keyboard is on the window \"%1\", not the deepest menu window")
                                .arg(m_display->windowName(m_display->focusWindow()))));
        QVERIFY(marked(1));
        QCOMPARE(journey.phone->windows().size(), cascade.size());
        m_display->key(QStringLiteral("Up"));
        QVERIFY2(RealDisplay::waitUntil([&] { return marked(0); }, 3000), "Up marked nothing after the box");
        m_display->key(QStringLiteral("Left"));
        QVERIFY(RealDisplay::waitUntil([&] { return !m_display->isViewable(deepest); }, 3000));
        QCOMPARE(journey.phone->windows().size(), cascade.size() - 1);
    }

    // F10 while a submenu has the keyboard turns to the bar as Alt does: the
    // cascade closes and the keys walk the bar; Enter there opens a root.
    void f10InASubmenuMovesTheKeyboardToTheBar()
    {
        Journey journey(*m_display);
        QVERIFY(journey.startViewer());
        QVERIFY2(journey.waitForFocus(journey.viewerBar), "the bar did not take the focus");
        const RealDisplay::WindowId root = journey.openRootMenuFromKeyboard();
        QVERIFY2(root, "Alt and Enter on 番号一覧 opened no root menu window");
        QVERIFY(journey.waitForFocus(root, 3000));
        for (int i = 0; i < 4; ++i)
            m_display->key(QStringLiteral("Down"));
        const QList<RealDisplay::WindowId> before = journey.phone->windows();
        m_display->key(QStringLiteral("Right"));
        const RealDisplay::WindowId submenu = journey.waitForNewWindow(*journey.phone, before, 3000);
        QVERIFY2(submenu, "Right on 総務部 opened no submenu");
        QVERIFY(journey.waitForFocus(submenu, 3000));
        m_display->key(QStringLiteral("F10"));
        QVERIFY2(RealDisplay::waitUntil(
                     [&] { return journey.phone->windows() == QList<RealDisplay::WindowId>{journey.viewerBar}; }, 3000),
                 qPrintable(QStringLiteral("%1 windows after F10").arg(journey.phone->windows().size())));
        QVERIFY2(journey.waitForFocus(journey.viewerBar, 3000), "F10 left the keyboard off the bar");
        QVERIFY2(browseIsMarked(journey), "番号一覧 is not marked after F10");
        journey.shot(QStringLiteral("bar"));
        const QList<RealDisplay::WindowId> barOnly = journey.phone->windows();
        m_display->key(QStringLiteral("Return"));
        const RealDisplay::WindowId again = journey.waitForNewWindow(*journey.phone, barOnly, 5000);
        QVERIFY2(again, "Enter on the bar after F10 opened no root window");
        QVERIFY(journey.waitForFocus(again, 3000));
        QVERIFY(RealDisplay::waitUntil(
            [&] { return Journey::isRowMarked(m_display->screenshot(), journey.menuRow(again, 0, 0)); }, 3000));
    }

    // The bar moved low on the screen: the root window opens above it, its
    // frame ending at the bar's, every row shown.
    void aRootThatDoesNotFitBelowALowBarOpensAboveIt_data()
    {
        QTest::addColumn<int>("barTop");
        QTest::newRow("y 975") << 975;
        QTest::newRow("y 911") << 911;
    }
    void aRootThatDoesNotFitBelowALowBarOpensAboveIt()
    {
        QFETCH(int, barTop);
        Journey journey(*m_display);
        QVERIFY(journey.startViewer());
        m_display->xdotool({QStringLiteral("windowmove"), QStringLiteral("--sync"), QString::number(journey.viewerBar),
                            QStringLiteral("100"), QString::number(barTop)});
        QVERIFY(RealDisplay::waitUntil([&] { return m_display->frameRect(journey.viewerBar).top() >= barTop - 30; }));
        const QRect barFrame = m_display->frameRect(journey.viewerBar);
        const RealDisplay::WindowId root = journey.openRootMenu();
        QVERIFY2(staysShown(root), "番号一覧 opened no root menu window");
        QVERIFY(journey.waitUntilDrawn(root));
        journey.shot(QStringLiteral("above"));
        const QRect placed = m_display->frameRect(root);
        QVERIFY2(placed.bottom() + 1 == barFrame.top() && placed.top() >= 0,
                 qPrintable(QStringLiteral("root at y %1-%2, bar from y %3")
                                .arg(placed.top())
                                .arg(placed.bottom())
                                .arg(barFrame.top())));
        // Every row shown: the last group's row lies inside the window.
        const int groups = journey.folder.count(QStringLiteral("SELECT COUNT(*) FROM tblGroup WHERE ParentID = 0"));
        const int members = journey.folder.count(QStringLiteral("SELECT COUNT(*) FROM tblMember WHERE ParentID = 0"));
        QVERIFY(placed.contains(m_display->at(root, ViewerPlaces::menuRow(members + groups - 1))));
        // And they work: pointing at 総務部 opens its submenu.
        const QList<RealDisplay::WindowId> before = journey.phone->windows();
        m_display->pointAt(m_display->at(root, ViewerPlaces::menuRow(GeneralAffairsRow)));
        QVERIFY2(journey.waitForNewWindow(*journey.phone, before, 5000), "pointing at 総務部 opened no submenu");
    }

    void theNumberSearchFindsANumberWrittenWithSeparators()
    {
        Journey journey(*m_display);
        journey.folder.execute(QStringLiteral("UPDATE tblMember SET PhoneNumber = ? WHERE ID = 7"),
                               {QStringLiteral("03-1234-2041")});
        journey.folder.execute(QStringLiteral("UPDATE tblMember SET PhoneNumber = ? WHERE ID = 17"),
                               {QStringLiteral("内線 2041")});
        journey.folder.execute(QStringLiteral("UPDATE tblMember SET Name = ? WHERE ID = 18"),
                               {QStringLiteral("Room 2041")});
        QVERIFY(journey.startViewer());
        // ﾂｰﾙ(&T), then 番号検索(&N), from the keyboard.
        const QList<RealDisplay::WindowId> bar = journey.phone->windows();
        m_display->key(QStringLiteral("alt+t"));
        QVERIFY2(journey.waitForNewWindow(*journey.phone, bar, 5000), "alt+t opened no ﾂｰﾙ menu");
        m_display->key(QStringLiteral("n"));
        const RealDisplay::WindowId find = journey.phone->waitForWindow(QStringLiteral("^番号検索画面$"), 5000);
        QVERIFY2(find, "番号検索 opened no window captioned 番号検索画面");
        QVERIFY(RealDisplay::waitUntil([&] { return m_display->focusWindow() == find; }, 3000));
        m_display->type(QStringLiteral("2041"));
        m_display->key(QStringLiteral("Return"));
        const phone::frmFind places(nullptr, MemberSearchKind::ByNumber);
        const QRect firstRow = firstHitRow(places, find);
        // Two hits, all of them at once; a 2041 only in a name is none.
        QVERIFY2(RealDisplay::waitUntil([&] { return filledRows(m_display->screenshot(), firstRow, 5) == 2; }),
                 "the number search did not show two hits");
        journey.shot(QStringLiteral("hits"));
        QCOMPARE(filledRows(m_display->screenshot(), firstRow, 5), 2);
        // The name search window is another one, one title bar's height
        // down and right of it; neither covers the bar.
        m_display->click(journey.barEntry(QStringLiteral("mnuFind")));
        const RealDisplay::WindowId nameFind = journey.phone->waitForWindow(QStringLiteral("^ﾒﾝﾊﾞｰ検索画面$"), 5000);
        QVERIFY(nameFind);
        QVERIFY(m_display->isViewable(find));
        QVERIFY(journey.waitUntilDrawn(nameFind));
        journey.shot(QStringLiteral("two-windows"));
        const QRect first = m_display->frameRect(find);
        const QRect second = m_display->frameRect(nameFind);
        const int title = m_display->windowRect(find).top() - first.top();
        QVERIFY(title > 10);
        QCOMPARE(second.topLeft(), first.topLeft() + QPoint(title, title));
        const QRect barFrame = m_display->frameRect(journey.viewerBar);
        QVERIFY(!first.intersects(barFrame));
        QVERIFY(!second.intersects(barFrame));
    }

    void showInMenusOpensTheCascadeDownToTheHit_data()
    {
        QTest::addColumn<bool>("byContextMenu");
        QTest::newRow("context menu") << true;
        QTest::newRow("ctrl+enter") << false;
    }

    void showInMenusOpensTheCascadeDownToTheHit()
    {
        QFETCH(bool, byContextMenu);
        Journey journey(*m_display);
        QVERIFY(journey.startViewer());
        const QList<RealDisplay::WindowId> bar = journey.phone->windows();
        m_display->click(journey.barEntry(QStringLiteral("mnuFind")));
        const RealDisplay::WindowId find = journey.waitForNewWindow(*journey.phone, bar);
        QVERIFY2(find, "検索 opened no search window");
        QVERIFY(RealDisplay::waitUntil([&] { return m_display->focusWindow() == find; }, 3000));
        // 高橋 健, of 施設係 under 総務課 under 総務部.
        m_display->type(QStringLiteral("高橋"));
        m_display->key(QStringLiteral("Return"));
        const phone::frmFind places(nullptr);
        const QRect firstRow = firstHitRow(places, find);
        QVERIFY2(RealDisplay::waitUntil([&] { return filledRows(m_display->screenshot(), firstRow, 5) > 0; }),
                 "the search showed no hits");
        const QList<RealDisplay::WindowId> before = journey.phone->windows();
        if (byContextMenu) {
            const QRect names = controlRect(places, QStringLiteral("lstControl_3"));
            m_display->click(m_display->at(find, names.topLeft() + QPoint(30, 9)), 3);
            const RealDisplay::WindowId menu = journey.waitForNewWindow(*journey.phone, before, 3000);
            QVERIFY2(menu, "a right click on the hit opened no menu");
            QVERIFY(journey.waitUntilDrawn(menu));
            journey.shot(QStringLiteral("menu"));
            // Its one item, ﾒﾆｭｰで表示.
            m_display->click(m_display->windowRect(menu).topLeft() + QPoint(30, 12));
        } else {
            m_display->key(QStringLiteral("ctrl+Return"));
        }
        QVERIFY2(RealDisplay::waitUntil([&] { return journey.phone->windows().size() == before.size() + 4; }, 5000),
                 qPrintable(QStringLiteral("%1 windows").arg(journey.phone->windows().size())));
        // The last window opened is 施設係's, the hit's row (its first) marked
        // and the keyboard in it.
        RealDisplay::WindowId deepest = 0;
        for (RealDisplay::WindowId window : journey.phone->windows())
            if (!before.contains(window)
                && (!deepest || m_display->windowRect(window).left() > m_display->windowRect(deepest).left()))
                deepest = window;
        QVERIFY2(RealDisplay::waitUntil([&] {
                     return Journey::isRowMarked(m_display->screenshot(),
                                                 journey.menuRow(deepest, FacilitiesSection, 0));
                 }),
                 "高橋 健's row is not marked in 施設係's window");
        journey.shot(byContextMenu ? QStringLiteral("shown-by-menu") : QStringLiteral("shown-by-keys"));
        QVERIFY(RealDisplay::waitUntil([&] { return m_display->focusWindow() == deepest; }, 3000));
    }

    // The same member's memo is open in the viewer's memo window and in the
    // manager's properties; one of them saves first, and the other one then
    // writes over it only when its user confirms.
    void aMemoChangedMeanwhileIsOverwrittenOnlyWhenConfirmed_data()
    {
        QTest::addColumn<bool>("viewerSavesLast");
        QTest::newRow("by the viewer, after the manager") << true;
        QTest::newRow("by the properties, after the viewer") << false;
    }
    void aMemoChangedMeanwhileIsOverwrittenOnlyWhenConfirmed()
    {
        QFETCH(bool, viewerSavesLast);
        Journey journey(*m_display);
        QVERIFY(journey.startManager());
        // The manager to the right, clear of the viewer's windows.
        m_display->xdotool({QStringLiteral("windowmove"), QStringLiteral("--sync"),
                            QString::number(journey.managerWindow), QStringLiteral("560"), QStringLiteral("80")});
        QVERIFY(journey.startViewer());
        const auto storedMemo = [&] {
            return journey.folder.value(QStringLiteral("SELECT Memo FROM tblMember WHERE ID = 1")).toString();
        };
        const phone::frmMemo memoPlaces;
        const QPoint memoBox = controlCentre(memoPlaces, QStringLiteral("txtMemo"));
        const vorla::frmPropaty propertyPlaces(journey.manager->window());
        const QPoint propertiesBox = controlCentre(propertyPlaces, QStringLiteral("txtMemo"));
        const QPoint propertiesOk = controlCentre(propertyPlaces, QStringLiteral("cmdForm_1"));

        if (viewerSavesLast) {
            // The viewer's memo window is open, a memo typed; meanwhile the
            // manager writes the memo of the same member.
            const RealDisplay::WindowId memo = openRepresentativeMemo(journey);
            QVERIFY2(memo, "a double click on 代表電話 opened no memo window");
            QVERIFY(typeInto(journey, memo, memoBox, QStringLiteral("mine")));
            const RealDisplay::WindowId properties = openRepresentativeProperties(journey);
            QVERIFY2(properties, "a double click on 代表電話 opened no properties dialog");
            QVERIFY(typeInto(journey, properties, propertiesBox, QStringLiteral("theirs")));
            m_display->click(m_display->at(properties, propertiesOk));
            QVERIFY(RealDisplay::waitUntil([&] { return storedMemo() == QStringLiteral("theirs"); }));
            QVERIFY(RealDisplay::waitUntil([&] { return !m_display->isViewable(properties); }));
            // 更新 in the viewer asks, and OK asks again.
            declineThenConfirmOverwrite(journey, *journey.phone, memo,
                                        controlCentre(memoPlaces, QStringLiteral("cmdForm_0")),
                                        controlCentre(memoPlaces, QStringLiteral("cmdForm_1")), storedMemo,
                                        QStringLiteral("theirs"), QStringLiteral("mine"));
        } else {
            // The manager's properties are open, a memo typed; meanwhile the
            // viewer writes the memo of the same member.
            const RealDisplay::WindowId properties = openRepresentativeProperties(journey);
            QVERIFY2(properties, "a double click on 代表電話 opened no properties dialog");
            QVERIFY(typeInto(journey, properties, propertiesBox, QStringLiteral("theirs")));
            const RealDisplay::WindowId memo = openRepresentativeMemo(journey);
            QVERIFY2(memo, "a double click on 代表電話 opened no memo window");
            QVERIFY(typeInto(journey, memo, memoBox, QStringLiteral("mine")));
            m_display->click(m_display->at(memo, controlCentre(memoPlaces, QStringLiteral("cmdForm_1"))));
            QVERIFY(RealDisplay::waitUntil([&] { return storedMemo() == QStringLiteral("mine"); }));
            QVERIFY(RealDisplay::waitUntil([&] { return !m_display->isViewable(memo); }));
            // OK in the properties asks, and asks again.
            declineThenConfirmOverwrite(journey, *journey.vorla, properties, propertiesOk, propertiesOk, storedMemo,
                                        QStringLiteral("mine"), QStringLiteral("theirs"));
        }
    }

    // A "Phone.ini" naming the directory by a Japanese path, written in
    // UTF-8 as an editor on Linux writes it, or in the code page as the
    // programs write it: either way 番号一覧 opens the directory's groups
    // and no box.
    void aJapanesePathInPhoneIniOpensTheDirectory_data()
    {
        QTest::addColumn<bool>("utf8");
        QTest::newRow("UTF-8 with LF") << true;
        QTest::newRow("code page with CR LF") << false;
    }

    void aJapanesePathInPhoneIniOpensTheDirectory()
    {
        QFETCH(bool, utf8);
        Journey journey(*m_display);
        QVERIFY(journey.folder.isReady());
        const QDir folder(journey.folder.path());
        QVERIFY(folder.mkdir(QStringLiteral("電話帳")));
        const QString moved = folder.filePath(QStringLiteral("電話帳/デモ.mdb"));
        QVERIFY(QFile::rename(journey.folder.databasePath(), moved));
        QFile settings(folder.filePath(SettingsFileName));
        QVERIFY(settings.open(QIODevice::WriteOnly | QIODevice::Truncate));
        const QByteArray line = utf8 ? QStringLiteral("DatabaseFile=%1\n").arg(moved).toUtf8()
                                     : cp932::encode(QStringLiteral("DatabaseFile=%1\r\n").arg(moved));
        QVERIFY(settings.write(line) == line.size());
        settings.close();

        QVERIFY(journey.startViewer());
        const RealDisplay::WindowId root = journey.openRootMenu();
        QVERIFY2(staysShown(root),
                 qPrintable(QStringLiteral("番号一覧 opened no root window: ") + journey.phone->errors()));
        QVERIFY(journey.waitUntilDrawn(root));
        // The demo's groups are there: 総務部 opens its submenu.
        QList<RealDisplay::WindowId> before = journey.phone->windows();
        m_display->pointAt(m_display->at(root, ViewerPlaces::menuRow(GeneralAffairsRow)));
        const RealDisplay::WindowId submenu = journey.waitForNewWindow(*journey.phone, before, 5000);
        journey.shot(utf8 ? QStringLiteral("opened-utf8") : QStringLiteral("opened-code-page"));
        QVERIFY2(submenu, "holding still on 総務部 opened no submenu");
        // The bar, the root and the submenu, and no box.
        QCOMPARE(journey.phone->windows().size(), 3);
        QVERIFY(journey.phone->windows().contains(root));
    }
};

QTEST_MAIN(ViewerRealWindows)
#include "test_viewer_real_windows.moc"
