// The viewer's gestures made as a user makes them: Phone (and, where another
// program must hold the focus, Vorla) run as their own processes in real
// windows (Xvfb, with openbox unless a journey says otherwise), input goes
// in through the X server, and each journey is checked on the database, the
// window list or the screen's pixels.

#include "tests/realdisplay/Journey.h"

#include "tests/support/RecordingMessageService.h"
#include "viewer/windows/frmFind.h"
#include "viewer/windows/frmMemo.h"

#include <QRegularExpression>
#include <QTest>

namespace {

// Rows of the demo's root menu window: four members, the separator, then
// the groups.
constexpr int RepresentativeRow = 0; // 代表電話, an ordinary number
constexpr int GeneralAffairsRow = 5; // 総務部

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

} // namespace

class ViewerRealWindows : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<RealDisplay> m_display;
    RecordingMessageService m_messages;

    // The menu window is still shown a while after it opened.
    bool staysShown(RealDisplay::WindowId window) const
    {
        if (!window)
            return false;
        QTest::qWait(800);
        return m_display->isViewable(window);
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
        QTest::qWait(300);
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
        QTest::qWait(500);
        journey.shot(QStringLiteral("updated"));
        QVERIFY2(m_display->isViewable(root), "the root menu window closed with the memo");
        QVERIFY2(saturatedPixels(m_display->screenshot(), mark) > 10, "the row shows no memo mark");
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
        QTest::qWait(300);
        m_display->type(QStringLiteral("Hit"));
        m_display->key(QStringLiteral("Return"));
        QTest::qWait(300);
        const phone::frmFind places(nullptr);
        const QRect names = controlRect(places, QStringLiteral("lstControl_3"))
                                .translated(m_display->windowRect(find).topLeft());
        const QRect numbers = controlRect(places, QStringLiteral("lstControl_4"))
                                  .translated(m_display->windowRect(find).topLeft());
        m_display->wheel(names.center(), 4);
        m_display->click(names.center());
        QTest::qWait(300);
        journey.shot(QStringLiteral("scrolled"));
        const QImage screen = m_display->screenshot();
        const QList<int> nameRows = highlightedRows(screen, names.adjusted(4, 4, -20, -4));
        const QList<int> numberRows = highlightedRows(screen, numbers.adjusted(4, 4, -20, -4));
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
};

QTEST_MAIN(ViewerRealWindows)
#include "test_viewer_real_windows.moc"
