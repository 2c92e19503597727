// The manager's commands on a selection of many list items, made as a user
// makes them in real windows (Xvfb with openbox, input through the X server):
// a drop of 50,000 members, and the deletion of several items. Each journey
// is checked on the database and the window list; the timings are the
// bench's (manager.move), not these journeys'.

#include "tests/realdisplay/Journey.h"

#include "common/ui/Twips.h"
#include "common/ui/frmMessage.h"
#include "manager/windows/ListCommandsTexts.h"
#include "manager/windows/frmMainTexts.h"
#include "tests/manager/DatabaseLock.h"
#include "tests/support/RecordingMessageService.h"

#include <QRegularExpression>
#include <QTest>

namespace {

QString exactly(const QString &title)
{
    return u'^' + QRegularExpression::escape(title) + u'$';
}

} // namespace

class SelectionRealWindows : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<RealDisplay> m_display;
    // The places' windows never show a box of their own.
    RecordingMessageService m_messages;

    // The demo's rows the journeys use.
    static constexpr int GeneralAffairs = 1; // 総務部
    static constexpr int Engineering = 15;   // 技術部
    static constexpr int Representative = 1; // 代表電話, a member of the root
    static constexpr int Information = 2;    // 総合案内, a member of the root
    static constexpr int Sales = 8;          // 営業部, a group of the root

    static constexpr int ManyMembers = 50000;
    // A click made while the window waited would have run within this time
    // once the wait was over.
    static constexpr int DroppedClickWatchMs = 1000;

    // Adds a group of the root named name holding count members "m1"…, their
    // sort numbers 1…; its ID.
    static int addCrowdedGroup(const JourneyFolder &folder, const QString &name, int count)
    {
        folder.execute(QStringLiteral("INSERT INTO tblGroup (ParentID, Name, SortNumber) VALUES (0, ?, 99)"), {name});
        const int group = folder.groupId(name);
        folder.execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                                      "INSERT INTO tblMember (ParentID, Name, PhoneNumber, SortNumber) "
                                      "SELECT CAST(? AS INTEGER), 'm' || i, '', i FROM n"),
                       {count, group});
        return group;
    }

    // The please-wait window among the program's windows, or 0.
    static RealDisplay::WindowId pleaseWaitWindow(const Journey &journey)
    {
        const QSize size = twips::toPixels(frmMessage::WidthTwips, frmMessage::HeightTwips);
        for (RealDisplay::WindowId window : journey.vorla->windows())
            if (journey.display.isViewable(window) && journey.display.windowRect(window).size() == size)
                return window;
        return 0;
    }

private slots:
    void initTestCase()
    {
        m_display = std::make_unique<RealDisplay>();
        QVERIFY2(m_display->isRunning(), qPrintable(m_display->error()));
        QVERIFY2(m_display->startWindowManager(), "openbox did not take the screen");
    }

    void cleanupTestCase() { m_display.reset(); }

    void aDropOfFiftyThousandMembersShowsThePleaseWaitWindowAndDropsAClickMadeMeanwhile_data()
    {
        QTest::addColumn<bool>("server");
        QTest::newRow("file") << false;
        QTest::newRow("server") << true;
    }

    void aDropOfFiftyThousandMembersShowsThePleaseWaitWindowAndDropsAClickMadeMeanwhile()
    {
        QFETCH(bool, server);
        if (server && testServerLocation().isEmpty())
            QSKIP("no PostgreSQL server for the tests (KOBARU_TEST_PG is not set)");
        Journey journey(*m_display, server ? TestBackend::Server : TestBackend::File);
        const int crowded = addCrowdedGroup(journey.folder, QStringLiteral("大量"), ManyMembers);
        QVERIFY(journey.startManager());
        journey.display.click(journey.node(Journey::groupKey(crowded)));
        journey.manager->choose(Journey::groupKey(crowded));
        const int first = journey.folder
                              .value(QStringLiteral("SELECT ID FROM tblMember WHERE ParentID = ? AND SortNumber = 1"),
                                     {crowded})
                              .toInt();
        journey.display.click(journey.item(Journey::memberKey(first)));
        journey.display.key(QStringLiteral("ctrl+a"));
        QVERIFY2(RealDisplay::waitUntil([&] { return journey.managerCaption().endsWith(QStringLiteral("大量")); }),
                 qPrintable(journey.managerCaption()));
        const QString caption = journey.managerCaption();
        const QList<RealDisplay::WindowId> windows = journey.vorla->windows();

        // Another program holds the writers' lock: the move waits for it,
        // long enough for the please-wait window, within the lock timeout.
        auto held = std::make_unique<DatabaseLock>(journey.folder.databasePath(), DatabaseLock::Kind::Writer);
        journey.display.drag(journey.item(Journey::memberKey(first)), journey.node(Journey::groupKey(Engineering)));
        RealDisplay::WindowId wait = 0;
        QVERIFY2(RealDisplay::waitUntil([&] { return (wait = pleaseWaitWindow(journey)) != 0; }),
                 "the move showed no please-wait window");
        journey.shot(QStringLiteral("waiting"));
        // A click on another group while the window waits.
        journey.display.click(journey.node(Journey::groupKey(GeneralAffairs)));
        // The click was made while the move still waited.
        QVERIFY(pleaseWaitWindow(journey) == wait);
        QCOMPARE(journey.folder.count(QStringLiteral("SELECT COUNT(*) FROM tblMember WHERE ParentID = ?"), {crowded}),
                 ManyMembers);
        held.reset();

        QVERIFY2(RealDisplay::waitUntil(
                     [&] {
                         return journey.folder.count(
                                    QStringLiteral("SELECT COUNT(*) FROM tblMember WHERE ParentID = ?"), {crowded})
                                == 0;
                     },
                     30000),
                 qPrintable(journey.vorla->errors()));
        QVERIFY(RealDisplay::waitUntil([&] { return pleaseWaitWindow(journey) == 0; }));
        QTest::qWait(DroppedClickWatchMs);
        journey.shot(QStringLiteral("moved"));
        QCOMPARE(journey.folder.count(QStringLiteral("SELECT COUNT(*) FROM tblMember WHERE ParentID = ? AND Name LIKE "
                                                     "'m%' AND PhoneNumber = ''"),
                                      {Engineering}),
                 ManyMembers);
        // The click ran neither during the wait nor after it: the window
        // still shows the group the drop left, and no other window is open.
        QCOMPARE(journey.managerCaption(), caption);
        QCOMPARE(journey.vorla->windows(), windows);
    }

    void deletingSeveralSelectedItemsAsksOnce_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("no deletes none") << false;
        QTest::newRow("yes deletes them all") << true;
    }

    void deletingSeveralSelectedItemsAsksOnce()
    {
        QFETCH(bool, yes);
        Journey journey(*m_display);
        QVERIFY(journey.startManager());
        const QString before = journey.parentsSnapshot();
        const int groups = journey.folder.count(QStringLiteral("SELECT COUNT(*) FROM tblGroup"));
        const int members = journey.folder.count(QStringLiteral("SELECT COUNT(*) FROM tblMember"));
        const int salesRows = journey.folder.count(QStringLiteral(
                                                       "WITH RECURSIVE below(ID) AS (SELECT ? UNION SELECT tblGroup.ID "
                                                       "FROM tblGroup JOIN below ON tblGroup.ParentID = below.ID) "
                                                       "SELECT COUNT(*) FROM below"),
                                                   {Sales});
        const int salesMembers = journey.folder.count(
            QStringLiteral("WITH RECURSIVE below(ID) AS (SELECT ? UNION SELECT tblGroup.ID "
                           "FROM tblGroup JOIN below ON tblGroup.ParentID = below.ID) "
                           "SELECT COUNT(*) FROM tblMember WHERE ParentID IN below"),
            {Sales});
        journey.display.click(journey.item(Journey::memberKey(Representative)));
        journey.display.keyDown(QStringLiteral("ctrl"));
        journey.display.click(journey.item(Journey::memberKey(Information)));
        journey.display.click(journey.item(Journey::groupKey(Sales)));
        journey.display.keyUp(QStringLiteral("ctrl"));
        const QList<RealDisplay::WindowId> windows = journey.vorla->windows();

        QVERIFY(journey.chooseFromListMenu(journey.item(Journey::groupKey(Sales)), QStringLiteral("mnuOpListItem_20")));
        const RealDisplay::WindowId question = journey.vorla->waitForWindow(
            exactly(vorla::ListCommandsTexts::DeleteSelectedTitle));
        QVERIFY2(question, "削除 asked no question");
        QVERIFY(journey.waitUntilDrawn(question));
        journey.shot(QStringLiteral("question"));
        // One question for the three items: no second box follows.
        journey.display.key(yes ? QStringLiteral("Return") : QStringLiteral("Escape"));
        QVERIFY(journey.vorla->waitUntilGone(exactly(vorla::ListCommandsTexts::DeleteSelectedTitle)));
        if (yes) {
            QVERIFY(RealDisplay::waitUntil([&] {
                return journey.folder.count(QStringLiteral("SELECT COUNT(*) FROM tblGroup")) == groups - salesRows;
            }));
            QCOMPARE(journey.folder.count(QStringLiteral("SELECT COUNT(*) FROM tblMember")),
                     members - 2 - salesMembers);
            QVERIFY(!journey.folder
                         .value(QStringLiteral("SELECT ID FROM tblMember WHERE ID IN (?, ?)"),
                                {Representative, Information})
                         .isValid());
        }
        // A second box would show within this time.
        constexpr int SecondBoxWatchMs = 500;
        QTest::qWait(SecondBoxWatchMs);
        journey.shot(QStringLiteral("answered"));
        QCOMPARE(journey.vorla->windows(), windows);
        if (!yes)
            QCOMPARE(journey.parentsSnapshot(), before);
    }
};

QTEST_MAIN(SelectionRealWindows)
#include "test_selection_real_windows.moc"
