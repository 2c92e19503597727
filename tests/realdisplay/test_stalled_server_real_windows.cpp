// Phone on a server that stops answering (its processes stopped with
// SIGSTOP, a server of the journey's own): the window that asked keeps
// painting and its Help menu works while the request waits, the server's
// box comes at the deadline, and after SIGCONT the next request works; a
// memo saved meanwhile keeps its window and its text for the next try.

#include "tests/realdisplay/Journey.h"

#include "common/core/DirectoryStore.h"
#include "tests/support/StoppableServer.h"
#include "viewer/windows/ViewerTexts.h"
#include "viewer/windows/frmMain.h"
#include "viewer/windows/frmMemo.h"
#include "viewer/windows/frmMemo.h"

#include <QElapsedTimer>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTest>

namespace {

// Rows of the demo's root menu window: four members, the separator, then
// the groups.
constexpr int RepresentativeRow = 0; // 代表電話
constexpr int GeneralAffairsRow = 5; // 総務部
constexpr int EngineeringRow = 7;    // 技術部

} // namespace

class StalledServerRealWindows : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<RealDisplay> m_display;

    // The Help menu's title on the bar, found on the same bar built here.
    QPoint helpTitle(const Journey &journey) const
    {
        phone::frmMain bar;
        bar.resize(m_display->windowRect(journey.viewerBar).size());
        bar.show();
        (void)QTest::qWaitForWindowExposed(&bar);
        const auto *help = bar.findChild<QMenu *>(QStringLiteral("mnuHelp"));
        if (!help)
            return {};
        const QPoint inBar = bar.menuBar()->actionGeometry(help->menuAction()).center();
        return m_display->at(journey.viewerBar, bar.menuBar()->mapTo(&bar, inBar));
    }

private slots:
    void initTestCase()
    {
        m_display = std::make_unique<RealDisplay>();
        QVERIFY2(m_display->isRunning(), qPrintable(m_display->error()));
        QVERIFY2(m_display->startWindowManager(), "openbox did not take the screen");
    }

    void cleanupTestCase() { m_display.reset(); }

    void aStoppedServerGetsItsBoxAtTheDeadlineWhileTheWindowsStayAlive()
    {
        StoppableServer server;
        if (!server.isRunning())
            QSKIP(qPrintable(QStringLiteral("no test server: ") + server.error()));
        Journey journey(*m_display, server.newDatabase(QStringLiteral("stalled")));
        QVERIFY(journey.startViewer());
        // The first root window: Phone now holds a connection to the server.
        const RealDisplay::WindowId root = journey.openRootMenu();
        QVERIFY2(root && journey.waitUntilDrawn(root), "番号一覧 opened no root menu window");
        const QPoint help = helpTitle(journey);
        QVERIFY(!help.isNull());

        server.stop();
        QList<RealDisplay::WindowId> before = journey.phone->windows();
        // 番号一覧 once more: the root window's read waits on the server.
        QElapsedTimer waited;
        waited.start();
        m_display->click(journey.barEntry(QStringLiteral("mnu0Group_0")));
        QVERIFY(m_display->waitUntilClickDelivered());
        // Meanwhile the Help menu opens from the bar and is painted.
        m_display->click(help);
        const RealDisplay::WindowId helpMenu = journey.waitForNewWindow(*journey.phone, before, 3000);
        QVERIFY2(helpMenu, "the Help menu did not open while the request waited");
        QVERIFY2(journey.waitUntilDrawn(helpMenu), "the Help menu was not painted while the request waited");
        journey.shot(QStringLiteral("help-while-waiting"));
        m_display->key(QStringLiteral("Escape"));
        QVERIFY(RealDisplay::waitUntil([&] { return !m_display->isViewable(helpMenu); }, 3000));
        QVERIFY2(waited.elapsed() < DirectoryStore::ServerAnswerDeadlineMs,
                 "the checks above took the whole deadline: nothing was checked while waiting");

        const RealDisplay::WindowId box = journey.phone->waitForWindow(QRegularExpression::escape(
                                                                           phone::texts::errors::DatabaseTitle),
                                                                       3 * DirectoryStore::ServerAnswerDeadlineMs);
        const qint64 boxAfter = waited.elapsed();
        journey.shot(QStringLiteral("no-answer"));
        QVERIFY2(box, qPrintable(QStringLiteral("no box came while the server was stopped (running %1): ")
                                     .arg(journey.phone->isRunning())
                                 + journey.phone->errors()));
        QVERIFY2(boxAfter >= DirectoryStore::ServerAnswerDeadlineMs, qPrintable(QString::number(boxAfter)));
        // No root window came with the failed read.
        QCOMPARE(journey.phone->windows(QRegularExpression::escape(phone::texts::errors::DatabaseTitle)).size(), 1);
        QVERIFY(journey.waitForFocus(box));
        m_display->key(QStringLiteral("Return"));
        QVERIFY(RealDisplay::waitUntil([&] { return !m_display->isViewable(box); }));

        server.resume();
        const RealDisplay::WindowId rootNow = journey.openRootMenu();
        QVERIFY2(rootNow && journey.waitUntilDrawn(rootNow), "番号一覧 opened no root window after the server went on");
        before = journey.phone->windows();
        m_display->pointAt(m_display->at(rootNow, ViewerPlaces::menuRow(RepresentativeRow)));
        m_display->pointAt(m_display->at(rootNow, ViewerPlaces::menuRow(EngineeringRow)));
        const RealDisplay::WindowId submenu = journey.waitForNewWindow(*journey.phone, before, 10000);
        journey.shot(QStringLiteral("after-resume"));
        QVERIFY2(submenu,
                 qPrintable(QStringLiteral("no submenu after the server went on: ") + journey.phone->errors()));
    }
    void aMemoSavedOnAStoppedServerGetsTheBoxAndKeepsItsText()
    {
        StoppableServer server;
        if (!server.isRunning())
            QSKIP(qPrintable(QStringLiteral("no test server: ") + server.error()));
        Journey journey(*m_display, server.newDatabase(QStringLiteral("stalledmemo")));
        QVERIFY(journey.startViewer());
        const RealDisplay::WindowId root = journey.openRootMenu();
        QVERIFY2(root && journey.waitUntilDrawn(root), "番号一覧 opened no root menu window");
        const QList<RealDisplay::WindowId> before = journey.phone->windows();
        m_display->doubleClick(m_display->at(root, ViewerPlaces::menuRow(RepresentativeRow)));
        const RealDisplay::WindowId memo = journey.waitForNewWindow(*journey.phone, before);
        QVERIFY2(memo, "a double click on 代表電話 opened no memo window");
        const phone::frmMemo places;
        m_display->click(m_display->at(memo, controlCentre(places, QStringLiteral("txtMemo"))));
        m_display->type(QStringLiteral("call back"));

        server.stop();
        QElapsedTimer waited;
        waited.start();
        // 更新: the save waits on the server.
        m_display->click(m_display->at(memo, controlCentre(places, QStringLiteral("cmdForm_0"))));
        const RealDisplay::WindowId box = journey.phone->waitForWindow(QRegularExpression::escape(
                                                                           phone::texts::errors::DatabaseTitle),
                                                                       3 * DirectoryStore::ServerAnswerDeadlineMs);
        const qint64 boxAfter = waited.elapsed();
        journey.shot(QStringLiteral("no-answer"));
        QVERIFY2(box,
                 qPrintable(QStringLiteral("no box came while the server was stopped: ") + journey.phone->errors()));
        QVERIFY2(boxAfter >= DirectoryStore::ServerAnswerDeadlineMs, qPrintable(QString::number(boxAfter)));
        QVERIFY(journey.waitForFocus(box));
        m_display->key(QStringLiteral("Return"));
        QVERIFY(RealDisplay::waitUntil([&] { return !m_display->isViewable(box); }));
        QVERIFY2(m_display->isViewable(memo), "the memo window closed with the failed save");

        // The typed text is still there: 更新 once more stores it.
        server.resume();
        m_display->click(m_display->at(memo, controlCentre(places, QStringLiteral("cmdForm_0"))));
        QVERIFY2(RealDisplay::waitUntil([&] {
                     return journey.folder.value(QStringLiteral("SELECT Memo FROM tblMember WHERE ID = 1"))
                            == QStringLiteral("call back");
                 }),
                 qPrintable(journey.phone->errors()));
        journey.shot(QStringLiteral("stored"));
    }
};

QTEST_MAIN(StalledServerRealWindows)
#include "test_stalled_server_real_windows.moc"
