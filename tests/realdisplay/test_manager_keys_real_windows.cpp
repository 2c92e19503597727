// The manager from the keyboard, in real windows (Xvfb with openbox): the
// tree's keys down a chain of groups far deeper than the tree is wide, and
// the keys of the list's commands. Keys go in through the X server; each
// journey is checked on the caption, the window list, the database or the
// screen's pixels.

#include "tests/realdisplay/Journey.h"

#include "common/core/Keys.h"
#include "manager/windows/GroupTree.h"
#include "manager/windows/MemberList.h"
#include "manager/windows/frmMain.h"
#include "manager/windows/frmMainTexts.h"
#include "manager/windows/frmPropatyTexts.h"
#include "tests/support/RecordingMessageService.h"

#include <QRegularExpression>
#include <QTest>

namespace {

QString exactly(const QString &title)
{
    return u'^' + QRegularExpression::escape(title) + u'$';
}

QString captionFor(const QString &path)
{
    return vorla::frmMainTexts::ApplicationTitle + QStringLiteral("  ") + path;
}

// The chain 鎖1 (under the root, before the demo's groups) to 鎖5000, each
// group the parent of the next.
constexpr int ChainLength = 5000;
constexpr int ChainFirstId = 1001;

void addChain(const JourneyFolder &folder)
{
    folder.execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                                  "INSERT INTO tblGroup (ID, ParentID, Name, SortNumber) "
                                  "SELECT ? + i - 1, CASE WHEN i = 1 THEN 0 ELSE ? + i - 2 END, '鎖' || i, 0 FROM n"),
                   {ChainLength, ChainFirstId, ChainFirstId});
}

QString chainName(int level)
{
    return QStringLiteral("鎖%1").arg(level);
}

// The tree's rows drawn in the highlight, and in them the pixels of the
// highlighted text: the current node's label, where it is in view.
struct TreeHighlight {
    int rows = 0;
    int textPixels = 0;
};

TreeHighlight treeHighlight(const Journey &journey)
{
    const vorla::GroupTreeWidget &places = *journey.manager->window().tvwGroup;
    const QColor highlight = places.palette().color(QPalette::Active, QPalette::Highlight);
    const QColor text = places.palette().color(QPalette::Active, QPalette::HighlightedText);
    const QRect inside = controlRect(journey.manager->window(), QStringLiteral("tvwGroup"));
    const QRect tree(journey.display.at(journey.managerWindow, inside.topLeft()), inside.size());
    const QImage screen = journey.display.screenshot();
    TreeHighlight found;
    for (int y = tree.top(); y <= tree.bottom(); ++y) {
        const QRect row(tree.left(), y, tree.width(), 1);
        if (Journey::countColour(screen, row, highlight, 8) < tree.width() / 2)
            continue;
        ++found.rows;
        found.textPixels += Journey::countColour(screen, row, text, 40);
    }
    return found;
}

// One row in the highlight, with a label drawn in it.
bool showsTheCurrentNode(const Journey &journey)
{
    const TreeHighlight found = treeHighlight(journey);
    return found.rows >= 10 && found.rows <= 30 && found.textPixels >= 10;
}

// A place of the tree below its nodes, as the demo opens.
QPoint treeBlank(const Journey &journey)
{
    const vorla::frmMain &window = journey.manager->window();
    const QWidget *viewport = window.tvwGroup->viewport();
    return journey.display.at(journey.managerWindow,
                              viewport->mapTo(&window, QPoint(viewport->width() / 3, viewport->height() - 10)));
}

} // namespace

class ManagerKeysRealWindows : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<RealDisplay> m_display;
    // The places' windows never show a box of their own.
    RecordingMessageService m_messages;

    // The demo's rows the journeys use.
    static constexpr int Representative = 1; // 代表電話, a member of the root
    static constexpr int Information = 2;    // 総合案内, a member of the root
    static constexpr int Sales = 8;          // 営業部

    // Gives the tree the keyboard with a click where no node is, which
    // leaves the root chosen.
    static bool focusTree(Journey &journey)
    {
        journey.display.click(treeBlank(journey));
        return journey.display.waitUntilClickDelivered()
               && RealDisplay::waitUntil([&] { return showsTheCurrentNode(journey); })
               && journey.managerCaption() == captionFor(keys::RootGroupName);
    }

    // Waits until the caption names the group at the end of that path.
    static bool waitForCaptionEnding(const Journey &journey, const QString &name, int timeoutMs = 10000)
    {
        return RealDisplay::waitUntil([&] { return journey.managerCaption().endsWith(u'\\' + name); }, timeoutMs);
    }

private slots:
    void initTestCase()
    {
        m_display = std::make_unique<RealDisplay>();
        QVERIFY2(m_display->isRunning(), qPrintable(m_display->error()));
        QVERIFY2(m_display->startWindowManager(), "openbox did not take the screen");
    }

    void cleanupTestCase() { m_display.reset(); }

    void rightDownADeepChainKeepsTheCurrentGroupHighlightedAndShown()
    {
        Journey journey(*m_display);
        addChain(journey.folder);
        QVERIFY(journey.startManager());
        QVERIFY2(focusTree(journey), qPrintable(journey.managerCaption()));
        // Right enters 鎖1 from the open root, then opens each level and
        // enters it: past the level whose label leaves the tree's width.
        constexpr int PastTheEdge = 16;
        journey.display.pressRepeatedly(QStringLiteral("Right"), 1 + 2 * (PastTheEdge - 1));
        QVERIFY2(waitForCaptionEnding(journey, chainName(PastTheEdge)), qPrintable(journey.managerCaption()));
        QVERIFY(RealDisplay::waitUntil([&] { return showsTheCurrentNode(journey); }));
        journey.shot(QStringLiteral("past-the-edge"));
        // On down to the deepest node the tree shows, one level below the
        // deepest it expands; further presses stay there.
        constexpr int Deepest = vorla::GroupTreeWidget::MaxExpandedDepth + 1;
        journey.display.pressRepeatedly(QStringLiteral("Right"), 2 * (Deepest - PastTheEdge) + 10);
        QVERIFY2(waitForCaptionEnding(journey, chainName(Deepest), 60000),
                 qPrintable(journey.managerCaption().right(40)));
        QVERIFY(RealDisplay::waitUntil([&] { return showsTheCurrentNode(journey); }));
        journey.shot(QStringLiteral("deepest"));
        // Down leaves the chain for the next group under the root, whose
        // label the tree scrolls back to.
        journey.display.key(QStringLiteral("Down"));
        QVERIFY(RealDisplay::waitUntil(
            [&] { return journey.managerCaption() == captionFor(QStringLiteral("ﾏｲﾌﾞｯｸ\\総務部")); }));
        QVERIFY(RealDisplay::waitUntil([&] { return showsTheCurrentNode(journey); }));
        journey.shot(QStringLiteral("next-group"));
    }

    void upFromBelowTheExpandedChainChoosesItsDeepestShownGroup()
    {
        Journey journey(*m_display);
        addChain(journey.folder);
        const int demoGroups = journey.folder.count(QStringLiteral("SELECT COUNT(*) FROM tblGroup WHERE ID < ?"),
                                                    {ChainFirstId});
        QVERIFY(journey.startManager());
        QVERIFY2(focusTree(journey), qPrintable(journey.managerCaption()));
        // "*" opens everything below the root, the chain down to the
        // deepest level; End goes to the last group, and Up through the
        // demo's groups to the first of them, just below the chain.
        journey.display.key(QStringLiteral("asterisk"));
        journey.display.key(QStringLiteral("End"));
        QVERIFY2(waitForCaptionEnding(journey, QStringLiteral("ヘルプデスク係")), qPrintable(journey.managerCaption()));
        journey.display.pressRepeatedly(QStringLiteral("Up"), demoGroups - 1);
        QVERIFY2(RealDisplay::waitUntil(
                     [&] { return journey.managerCaption() == captionFor(QStringLiteral("ﾏｲﾌﾞｯｸ\\総務部")); }),
                 qPrintable(journey.managerCaption()));
        journey.display.key(QStringLiteral("Up"));
        QVERIFY2(waitForCaptionEnding(journey, chainName(vorla::GroupTreeWidget::MaxExpandedDepth + 1)),
                 qPrintable(journey.managerCaption().right(40)));
        QVERIFY(RealDisplay::waitUntil([&] { return showsTheCurrentNode(journey); }));
        journey.shot(QStringLiteral("deepest-shown"));
    }

    void menuKeyAndShiftF10OpenTheListMenuAtTheCurrentItem_data()
    {
        QTest::addColumn<QString>("key");
        QTest::newRow("Menu") << QStringLiteral("Menu");
        QTest::newRow("Shift+F10") << QStringLiteral("shift+F10");
    }
    void menuKeyAndShiftF10OpenTheListMenuAtTheCurrentItem()
    {
        QFETCH(QString, key);
        Journey journey(*m_display);
        QVERIFY(journey.startManager());
        const QPoint item = journey.item(Journey::memberKey(Information));
        journey.display.click(item);
        QVERIFY(journey.display.waitUntilClickDelivered());
        const QList<RealDisplay::WindowId> before = journey.vorla->windows();
        journey.display.key(key);
        const RealDisplay::WindowId menu = journey.waitForNewWindow(*journey.vorla, before, 5000);
        QVERIFY2(menu, "the key opened no pop-up menu");
        QVERIFY(journey.waitUntilDrawn(menu));
        journey.shot(QStringLiteral("menu"));
        // Its corner stands on the current item's row, inside the list.
        const QRect shown = m_display->windowRect(menu);
        const QRect listInside = controlRect(journey.manager->window(), QStringLiteral("lvwMember"));
        const QRect list(journey.display.at(journey.managerWindow, listInside.topLeft()), listInside.size());
        QVERIFY2(std::abs(shown.top() - item.y()) <= 12 && list.contains(shown.topLeft()),
                 qPrintable(QStringLiteral("menu at %1,%2, item at %3,%4")
                                .arg(shown.left())
                                .arg(shown.top())
                                .arg(item.x())
                                .arg(item.y())));
        // ﾌﾟﾛﾊﾟﾃｨ(&R) by its access key: the current member's properties.
        journey.display.key(QStringLiteral("r"));
        const QString name =
            journey.folder.value(QStringLiteral("SELECT Name FROM tblMember WHERE ID = ?"), {Information}).toString();
        const RealDisplay::WindowId dialog = journey.vorla->waitForWindow(
            exactly(name + vorla::frmPropatyTexts::PropertiesOf), 5000);
        QVERIFY2(dialog, "ﾌﾟﾛﾊﾟﾃｨ(&R) opened no properties of the current member");
        journey.display.key(QStringLiteral("Escape"));
        QVERIFY(journey.vorla->waitUntilGone(exactly(name + vorla::frmPropatyTexts::PropertiesOf)));
    }

    void menuKeyWithoutADatabaseShowsTheMessage()
    {
        Journey journey(*m_display);
        QVERIFY(journey.folder.isReady());
        journey.vorla = std::make_unique<RunningProgram>(journey.display, QStringLiteral(KOBARU_VORLA), QStringList{},
                                                         journey.folder.path());
        journey.managerWindow = journey.vorla->waitForWindow(exactly(captionFor(keys::RootGroupName)));
        QVERIFY(journey.managerWindow);
        QVERIFY(journey.waitUntilDrawn(journey.managerWindow));
        journey.manager = std::make_unique<ManagerPlaces>(QString(),
                                                          m_display->windowRect(journey.managerWindow).size());
        journey.display.click(journey.listBlank());
        QVERIFY(journey.display.waitUntilClickDelivered());
        const QList<RealDisplay::WindowId> before = journey.vorla->windows();
        journey.display.key(QStringLiteral("Menu"));
        const RealDisplay::WindowId box = journey.waitForNewWindow(*journey.vorla, before, 5000);
        QVERIFY2(box, "the Menu key showed no box");
        QCOMPARE(m_display->windowName(box), vorla::frmMainTexts::ApplicationTitle);
        journey.shot(QStringLiteral("box"));
        // Enter on its focused OK closes it.
        QVERIFY(journey.waitForFocus(box));
        journey.display.key(QStringLiteral("Return"));
        QVERIFY(RealDisplay::waitUntil([&] { return !m_display->isViewable(box); }));
        QCOMPARE(journey.vorla->windows(), before);
    }

    void deleteKeyAsksAndEnterPressesTheFocusedAnswer()
    {
        Journey journey(*m_display);
        QVERIFY(journey.startManager());
        const QString question = exactly(QStringLiteral("メンバー削除確認"));
        const auto exists = [&] {
            return journey.folder.count(QStringLiteral("SELECT COUNT(*) FROM tblMember WHERE ID = ?"), {Representative})
                   == 1;
        };
        journey.display.click(journey.item(Journey::memberKey(Representative)));
        QVERIFY(journey.display.waitUntilClickDelivered());
        // Tab takes the focus from はい to いいえ; Enter presses いいえ.
        journey.display.key(QStringLiteral("Delete"));
        const RealDisplay::WindowId first = journey.vorla->waitForWindow(question, 5000);
        QVERIFY2(first, "Delete asked no question");
        QVERIFY(journey.waitForFocus(first));
        journey.shot(QStringLiteral("question"));
        journey.display.key(QStringLiteral("Tab"));
        journey.display.key(QStringLiteral("Return"));
        QVERIFY(journey.vorla->waitUntilGone(question));
        QVERIFY(exists());
        // The refilled list has nothing selected: the item is chosen again,
        // and Enter on the focused はい deletes it.
        journey.display.click(journey.item(Journey::memberKey(Representative)));
        QVERIFY(journey.display.waitUntilClickDelivered());
        journey.display.key(QStringLiteral("Delete"));
        const RealDisplay::WindowId second = journey.vorla->waitForWindow(question, 5000);
        QVERIFY2(second, "Delete asked no question");
        QVERIFY(journey.waitForFocus(second));
        journey.display.key(QStringLiteral("Return"));
        QVERIFY(journey.vorla->waitUntilGone(question));
        QVERIFY(RealDisplay::waitUntil([&] { return !exists(); }));
    }

    void enterOpensTheCurrentGroupOrMember()
    {
        Journey journey(*m_display);
        QVERIFY(journey.startManager());
        const QString salesName =
            journey.folder.value(QStringLiteral("SELECT Name FROM tblGroup WHERE ID = ?"), {Sales}).toString();
        journey.display.click(journey.item(Journey::groupKey(Sales)));
        QVERIFY(journey.display.waitUntilClickDelivered());
        journey.display.key(QStringLiteral("Return"));
        QVERIFY2(RealDisplay::waitUntil(
                     [&] { return journey.managerCaption() == captionFor(keys::RootGroupName + u'\\' + salesName); }),
                 qPrintable(journey.managerCaption()));
        journey.shot(QStringLiteral("group"));
        // The list now shows the group: Home and Enter open its first
        // member's properties.
        const int firstMember = journey.folder
                                    .value(
                                        QStringLiteral(
                                            "SELECT ID FROM tblMember WHERE ParentID = ? ORDER BY SortNumber LIMIT 1"),
                                        {Sales})
                                    .toInt();
        const QString memberName =
            journey.folder.value(QStringLiteral("SELECT Name FROM tblMember WHERE ID = ?"), {firstMember}).toString();
        QVERIFY(!memberName.isEmpty());
        journey.display.key(QStringLiteral("Home"));
        journey.display.key(QStringLiteral("Return"));
        const QString properties = exactly(memberName + vorla::frmPropatyTexts::PropertiesOf);
        QVERIFY2(journey.vorla->waitForWindow(properties, 5000), "Enter on a member opened no properties");
        journey.shot(QStringLiteral("member"));
        journey.display.key(QStringLiteral("Escape"));
        QVERIFY(journey.vorla->waitUntilGone(properties));
    }
};

QTEST_MAIN(ManagerKeysRealWindows)
#include "test_manager_keys_real_windows.moc"
