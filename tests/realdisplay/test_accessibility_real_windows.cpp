// The real Phone and Vorla read and worked as a screen reader reads and works
// them: through AT-SPI, on an accessibility bus of the test's own that says
// accessibility is on, read with pyatspi (the library Orca uses). The
// programs have no setting for it: they serve AT-SPI because the bus's
// status says so. Each check reads the accessible tree, not the screen.
#include "tests/realdisplay/AccessibilityBus.h"
#include "tests/manager/DatabaseLock.h"
#include "tests/realdisplay/Journey.h"

#include "common/core/DirectoryStore.h"
#include "common/core/Keys.h"
#include "manager/windows/ScreenReaderTexts.h"
#include "common/ui/frmSourceTexts.h"
#include "manager/windows/frmFindTexts.h"
#include "manager/windows/frmMain.h"
#include "manager/windows/frmMainTexts.h"
#include "manager/windows/frmSortTexts.h"
#include "viewer/logic/LinkOpening.h"
#include "viewer/windows/ViewerTexts.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QMenu>
#include <QRegularExpression>
#include <QTest>

#include <functional>

namespace {

const QString MenuRole = QStringLiteral("popup menu");
const QString ItemRole = QStringLiteral("menu item");
const QString SeparatorRole = QStringLiteral("separator");

QJsonArray childrenOf(const QJsonObject &node)
{
    return node.value(QStringLiteral("children")).toArray();
}

QString roleOf(const QJsonObject &node)
{
    return node.value(QStringLiteral("role")).toString();
}

QString nameOf(const QJsonObject &node)
{
    return node.value(QStringLiteral("name")).toString();
}

QStringList statesOf(const QJsonObject &node)
{
    QStringList states;
    for (const QJsonValue &state : node.value(QStringLiteral("states")).toArray())
        states << state.toString();
    return states;
}

// The first node, depth first, that the test accepts.
QJsonObject firstNode(const QJsonObject &from, const std::function<bool(const QJsonObject &)> &accepted)
{
    if (accepted(from))
        return from;
    for (const QJsonValue &child : childrenOf(from))
        if (const QJsonObject found = firstNode(child.toObject(), accepted); !found.isEmpty())
            return found;
    return {};
}

QJsonObject nodeOf(const QJsonObject &from, const QString &role, const QString &name)
{
    return firstNode(from, [&](const QJsonObject &node) { return roleOf(node) == role && nameOf(node) == name; });
}

// A row of a menu window as the directory holds it: its role and the name
// it should read with.
struct ExpectedRow {
    QString role;
    QString name;
    bool group = false;
};

} // namespace

class AccessibilityRealWindows : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<AccessibilityBus> m_bus;
    std::unique_ptr<RealDisplay> m_display;

    QJsonObject tree(const QString &program) const { return m_bus->read({QStringLiteral("tree"), program}).object(); }

    // The menu window of that name as the reader finds it, once it is there.
    QJsonObject waitForMenu(const QString &name, const std::function<bool(const QJsonObject &)> &ready = {}) const
    {
        QJsonObject menu;
        RealDisplay::waitUntil(
            [&] {
                menu = nodeOf(tree(QStringLiteral("Phone")), MenuRole, name);
                return !menu.isEmpty() && (!ready || ready(menu));
            },
            20000);
        return menu;
    }

    bool act(const QString &role, const QString &name, const QString &action, const QString &window) const
    {
        const QJsonObject done =
            m_bus->read({QStringLiteral("act"), QStringLiteral("Phone"), role, name, action, window}).object();
        return done.value(QStringLiteral("done")).toBool();
    }

    // The rows of the group's menu window, read from the database: its
    // members (a "-" a separator; a link member, whose number the window
    // does not show, by its name alone), then its subgroups.
    static QList<ExpectedRow> expectedRows(const JourneyFolder &folder, int groupId)
    {
        QList<ExpectedRow> rows;
        const int members = folder.count(QStringLiteral("SELECT count(*) FROM tblMember WHERE ParentID = ?"),
                                         {groupId});
        phone::LinkNumbers links(members);
        for (int i = 0; i < members; ++i) {
            const QString sql = QStringLiteral("SELECT %1 FROM tblMember WHERE ParentID = ? "
                                               "ORDER BY SortNumber, ID LIMIT 1 OFFSET ?");
            const QString name = folder.value(sql.arg(QStringLiteral("Name")), {groupId, i}).toString();
            const QString number = folder.value(sql.arg(QStringLiteral("PhoneNumber")), {groupId, i}).toString();
            if (name == phone::texts::menu::Separator)
                rows.append({SeparatorRole, QString()});
            else if (links.isLink(number))
                rows.append({ItemRole, name});
            else
                rows.append({ItemRole, name + u' ' + number});
        }
        const int groups = folder.count(QStringLiteral("SELECT count(*) FROM tblGroup WHERE ParentID = ?"), {groupId});
        for (int i = 0; i < groups; ++i)
            rows.append({ItemRole,
                         folder
                             .value(QStringLiteral("SELECT Name FROM tblGroup WHERE ParentID = ? "
                                                   "ORDER BY SortNumber, ID LIMIT 1 OFFSET ?"),
                                    {groupId, i})
                             .toString(),
                         true});
        return rows;
    }

    static QJsonArray rowsOf(const QJsonObject &menu)
    {
        QJsonArray rows;
        for (const QJsonValue &child : childrenOf(menu))
            if (roleOf(child.toObject()) == ItemRole || roleOf(child.toObject()) == SeparatorRole)
                rows.append(child);
        return rows;
    }

    // Waits until the listener has heard, after the first seen lines, the
    // focus go to an object of that name; seen then counts the lines heard.
    static bool waitForFocusEvent(AccessibilityBus::Listener &listener, const QString &name, qsizetype &seen)
    {
        return RealDisplay::waitUntil([&] {
            const QList<QJsonDocument> lines = listener.lines();
            for (qsizetype i = seen; i < lines.size(); ++i)
                if (nameOf(lines.at(i).object()) == name) {
                    seen = i + 1;
                    return true;
                }
            return false;
        });
    }

    // Waits until the listener has heard, after the first seen lines, the
    // state it listens to change to value on an object of that name.
    static bool waitForStateEvent(AccessibilityBus::Listener &listener, const QString &name, bool value,
                                  qsizetype &seen)
    {
        return RealDisplay::waitUntil([&] {
            const QList<QJsonDocument> lines = listener.lines();
            for (qsizetype i = seen; i < lines.size(); ++i)
                if (nameOf(lines.at(i).object()) == name
                    && lines.at(i).object().value(QStringLiteral("detail")).toInt() == (value ? 1 : 0)) {
                    seen = i + 1;
                    return true;
                }
            return false;
        });
    }

    // ﾘｽﾄ操作's 並べ替え, then its first entry (the members): the sort window
    // that opens, or 0.
    RealDisplay::WindowId openMemberSort(Journey &journey) const
    {
        QList<RealDisplay::WindowId> before = journey.vorla->windows();
        m_display->click(journey.listBlank(), 3);
        const RealDisplay::WindowId listMenu = journey.waitForNewWindow(*journey.vorla, before);
        if (!listMenu || !journey.waitUntilDrawn(listMenu))
            return 0;
        before = journey.vorla->windows();
        m_display->click(m_display->at(listMenu, journey.manager->listMenuEntry(QStringLiteral("mnuOpListItem_10"))));
        const RealDisplay::WindowId sortMenu = journey.waitForNewWindow(*journey.vorla, before, 5000);
        QMenu *places = journey.manager->window().findChild<QMenu *>(QStringLiteral("mnuOpListItem_10_menu"));
        if (!sortMenu || !journey.waitUntilDrawn(sortMenu) || !places)
            return 0;
        places->ensurePolished();
        places->adjustSize();
        m_display->click(m_display->at(sortMenu, places->actionGeometry(places->actions().first()).center()));
        return journey.vorla->waitForWindow(u'^' + QRegularExpression::escape(vorla::frmSortTexts::Caption) + u'$');
    }

private slots:
    void initTestCase()
    {
        m_bus = std::make_unique<AccessibilityBus>();
        QVERIFY2(m_bus->isRunning(), qPrintable(m_bus->error()));
        m_display = std::make_unique<RealDisplay>();
        QVERIFY2(m_display->isRunning(), qPrintable(m_display->error()));
        QVERIFY2(m_display->startWindowManager(), "openbox did not take the screen");
        m_bus->attachTo(*m_display);
    }
    void cleanupTestCase()
    {
        m_display.reset();
        m_bus.reset();
    }

    void phonesBarIsAMenuBarAndItsRootWindowAMenuOfTheDirectorysRows()
    {
        Journey journey(*m_display);
        QVERIFY(journey.startViewer());
        const QJsonObject bar = nodeOf(tree(QStringLiteral("Phone")), QStringLiteral("frame"),
                                       phone::texts::ApplicationTitle);
        const QJsonObject menuBar = firstNode(bar, [](const QJsonObject &node) {
            return roleOf(node) == QStringLiteral("menu bar");
        });
        QVERIFY(!nodeOf(menuBar, ItemRole, phone::texts::main::Browse).isEmpty());
        QVERIFY(!nodeOf(menuBar, ItemRole, QStringLiteral("検索(F)")).isEmpty());
        // The blank spacer after 番号一覧 reads as a separator a screen
        // reader passes by: no entry is an item without a name.
        QStringList entries;
        for (const QJsonValue &entry : childrenOf(menuBar))
            entries << roleOf(entry.toObject()) + u':' + nameOf(entry.toObject());
        const QJsonObject spacer = childrenOf(menuBar).at(1).toObject();
        QCOMPARE(roleOf(spacer), SeparatorRole);
        QVERIFY2(!statesOf(spacer).contains(QStringLiteral("focusable"))
                     && !statesOf(spacer).contains(QStringLiteral("enabled")),
                 qPrintable(statesOf(spacer).join(u' ')));
        for (const QJsonValue &entry : childrenOf(menuBar))
            QVERIFY2(roleOf(entry.toObject()) != ItemRole || !nameOf(entry.toObject()).trimmed().isEmpty(),
                     qPrintable(entries.join(u'|')));

        QVERIFY(journey.openRootMenu());
        const QJsonObject menu = waitForMenu(phone::texts::main::Browse);
        QVERIFY2(!menu.isEmpty(), qPrintable(m_bus->error()));
        const QList<ExpectedRow> expected = expectedRows(journey.folder, 0);
        const QJsonArray rows = rowsOf(menu);
        QCOMPARE(rows.size(), expected.size());
        for (qsizetype i = 0; i < expected.size(); ++i) {
            const QJsonObject row = rows.at(i).toObject();
            QCOMPARE(roleOf(row), expected.at(i).role);
            QCOMPARE(nameOf(row), expected.at(i).name);
            QVERIFY2(statesOf(row).contains(QStringLiteral("showing")), qPrintable(nameOf(row)));
            QCOMPARE(statesOf(row).contains(QStringLiteral("expandable")), expected.at(i).group);
            if (expected.at(i).role == ItemRole)
                QVERIFY(row.value(QStringLiteral("actions")).toArray().contains(QStringLiteral("click")));
        }
    }

    void openingASubmenuTellsOfItsMarkedRow_data()
    {
        QTest::addColumn<bool>("byKeys");
        QTest::newRow("click action") << false;
        QTest::newRow("keys") << true;
    }
    void openingASubmenuTellsOfItsMarkedRow()
    {
        QFETCH(bool, byKeys);
        Journey journey(*m_display);
        // Listening before the program starts, which asks the registry for
        // its listeners as it starts.
        AccessibilityBus::Listener listener(*m_bus, {QStringLiteral("watch"), QStringLiteral("Phone")});
        QVERIFY2(listener.isListening(), qPrintable(listener.errors()));
        QVERIFY(journey.startViewer());
        const QString group = QStringLiteral("総務部");
        const QList<ExpectedRow> root = expectedRows(journey.folder, 0);
        const QString firstRow = expectedRows(journey.folder, journey.folder.groupId(group)).first().name;
        qsizetype seen = 0;
        if (byKeys) {
            QVERIFY(journey.openRootMenuFromKeyboard());
            // Each row the arrow reaches is spoken, the separator passed by.
            QVERIFY2(waitForFocusEvent(listener, root.first().name, seen), qPrintable(listener.errors()));
            for (qsizetype i = 1; i < root.size() && root.at(i - 1).name != group; ++i) {
                if (root.at(i).role == SeparatorRole)
                    continue;
                m_display->key(QStringLiteral("Down"));
                QVERIFY2(waitForFocusEvent(listener, root.at(i).name, seen), qPrintable(root.at(i).name));
            }
            m_display->key(QStringLiteral("Right"));
        } else {
            QVERIFY(journey.openRootMenu());
            QVERIFY(!waitForMenu(phone::texts::main::Browse).isEmpty());
            QVERIFY(act(ItemRole, group, QStringLiteral("click"), phone::texts::main::Browse));
        }
        // The submenu opens with its first row marked, and that row is told.
        QVERIFY2(waitForFocusEvent(listener, firstRow, seen), qPrintable(firstRow));
        const QJsonObject menu = waitForMenu(group, [&](const QJsonObject &window) {
            return statesOf(nodeOf(window, ItemRole, firstRow)).contains(QStringLiteral("focused"));
        });
        QVERIFY(statesOf(nodeOf(menu, ItemRole, firstRow)).contains(QStringLiteral("selected")));
        // The group's row in the root stays marked, but only one row of a
        // window is.
        int marked = 0;
        for (const QJsonValue &row : rowsOf(menu))
            marked += statesOf(row.toObject()).contains(QStringLiteral("selected")) ? 1 : 0;
        QCOMPARE(marked, 1);

        // The group's row in the root is expanded while its window is open;
        // Escape closes the window, and the row is collapsed. (Qt's AT-SPI
        // bridge does not pass the expanded state's change event on; the
        // offscreen test of the menu window sees it sent.)
        const auto groupRowExpanded = [&](bool expanded) {
            return [&, expanded](const QJsonObject &window) {
                const QStringList states = statesOf(nodeOf(window, ItemRole, group));
                return states.contains(QStringLiteral("expanded")) == expanded
                       && states.contains(QStringLiteral("collapsed")) != expanded;
            };
        };
        QVERIFY(!waitForMenu(phone::texts::main::Browse, groupRowExpanded(true)).isEmpty());
        m_display->key(QStringLiteral("Escape"));
        QVERIFY(!waitForMenu(phone::texts::main::Browse, groupRowExpanded(false)).isEmpty());
        // The other rows never were.
        for (const QJsonValue &row : rowsOf(waitForMenu(phone::texts::main::Browse)))
            QVERIFY(!statesOf(row.toObject()).contains(QStringLiteral("expanded")));
    }

    void aMembersMemoIsDescribedByItsAge_data()
    {
        QTest::addColumn<QStringList>("groups");
        QTest::addColumn<QString>("member");
        QTest::addColumn<QString>("description");
        // The demo's memos were written today, four days ago and a month ago.
        QTest::newRow("today") << QStringList{QStringLiteral("営業部"), QStringLiteral("第一営業課"),
                                              QStringLiteral("西日本チーム")}
                               << QStringLiteral("山田 太郎 2122") << phone::texts::menu::MemoRecent;
        QTest::newRow("four days") << QStringList{QStringLiteral("総務部"), QStringLiteral("総務課"),
                                                  QStringLiteral("庶務係")}
                                   << QStringLiteral("佐藤 一郎 1111") << phone::texts::menu::MemoThisWeek;
        QTest::newRow("a month") << QStringList{QStringLiteral("技術部"), QStringLiteral("開発課"),
                                                QStringLiteral("基盤チーム")}
                                 << QStringLiteral("井上 剛 3111") << phone::texts::menu::MemoOlder;
    }
    void aMembersMemoIsDescribedByItsAge()
    {
        QFETCH(QStringList, groups);
        QFETCH(QString, member);
        QFETCH(QString, description);
        Journey journey(*m_display);
        QVERIFY(journey.startViewer());
        QVERIFY(journey.openRootMenu());
        QString window = phone::texts::main::Browse;
        QVERIFY(!waitForMenu(window).isEmpty());
        // Down the cascade by the rows' click action, as a screen reader
        // user activates them.
        for (const QString &group : groups) {
            QVERIFY2(act(ItemRole, group, QStringLiteral("click"), window), qPrintable(group));
            QVERIFY2(!waitForMenu(group).isEmpty(), qPrintable(group));
            window = group;
        }
        const QJsonObject row = nodeOf(waitForMenu(window), ItemRole, member);
        QVERIFY(!row.isEmpty());
        QCOMPARE(row.value(QStringLiteral("description")).toString(), description);
        // The other rows carry no memo, so nothing describes them.
        for (const QJsonValue &other : rowsOf(waitForMenu(window)))
            if (nameOf(other.toObject()) != member)
                QCOMPARE(other.toObject().value(QStringLiteral("description")).toString(), QString());

        // Its click opens the memo window, whose fields are named.
        QVERIFY(act(ItemRole, member, QStringLiteral("click"), window));
        QJsonObject memo;
        QVERIFY(RealDisplay::waitUntil([&] {
            memo = nodeOf(tree(QStringLiteral("Phone")), QStringLiteral("dialog"), phone::texts::memo::Caption);
            return !memo.isEmpty();
        }));
        for (const QString &field : {phone::texts::memo::NameField, phone::texts::memo::NumberField,
                                     phone::texts::memo::WrittenField, phone::texts::memo::MemoField})
            QVERIFY2(!firstNode(memo, [&](const QJsonObject &node) { return nameOf(node) == field; }).isEmpty(),
                     qPrintable(field));
        const QJsonObject written = firstNode(memo, [](const QJsonObject &node) {
            return nameOf(node) == phone::texts::memo::WrittenField;
        });
        QVERIFY(written.value(QStringLiteral("description")).toString().startsWith(phone::texts::memo::Written));
        m_display->key(QStringLiteral("Escape"));
    }

    void rowsScrolledAwayAreStillThereNotShowingAndAMarkerScrollsOneRow()
    {
        Journey journey(*m_display);
        // A group longer than the screen: its window scrolls.
        const QString group = QStringLiteral("Long");
        constexpr int Members = 120;
        journey.folder.execute(QStringLiteral("INSERT INTO tblGroup (ParentID, Name, SortNumber) VALUES (0, ?, 9)"),
                               {group});
        journey.folder.execute(QStringLiteral(
                                   "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                                   "INSERT INTO tblMember (ParentID, Name, PhoneNumber, SortNumber) "
                                   "SELECT ?, printf('Long %04d', i), printf('%d', 5000 + i), i FROM n"),
                               {Members, journey.folder.groupId(group)});
        AccessibilityBus::Listener showings(*m_bus, {QStringLiteral("watch"), QStringLiteral("Phone"),
                                                     QStringLiteral("object:state-changed:showing")});
        QVERIFY2(showings.isListening(), qPrintable(showings.errors()));
        QVERIFY(journey.startViewer());
        QVERIFY(journey.openRootMenu());
        QVERIFY(!waitForMenu(phone::texts::main::Browse).isEmpty());
        QVERIFY(act(ItemRole, group, QStringLiteral("click"), phone::texts::main::Browse));
        const auto firstShowing = [](const QJsonObject &menu) {
            const QJsonArray rows = rowsOf(menu);
            for (qsizetype i = 0; i < rows.size(); ++i)
                if (statesOf(rows.at(i).toObject()).contains(QStringLiteral("showing")))
                    return int(i);
            return -1;
        };
        const QJsonObject opened = waitForMenu(group,
                                               [](const QJsonObject &menu) { return rowsOf(menu).size() == Members; });
        QCOMPARE(rowsOf(opened).size(), Members);
        QCOMPARE(firstShowing(opened), 0);
        QVERIFY(!statesOf(rowsOf(opened).last().toObject()).contains(QStringLiteral("showing")));
        QCOMPARE(nameOf(rowsOf(opened).last().toObject()),
                 QStringLiteral("Long %1 %2").arg(Members, 4, 10, QChar(u'0')).arg(5000 + Members));

        const auto lastShowing = [](const QJsonObject &menu) {
            const QJsonArray rows = rowsOf(menu);
            for (qsizetype i = rows.size() - 1; i >= 0; --i)
                if (statesOf(rows.at(i).toObject()).contains(QStringLiteral("showing")))
                    return int(i);
            return -1;
        };
        const int last = lastShowing(opened);
        QVERIFY(last > 0 && last + 1 < Members);

        // The upper marker's click moves the rows up by one: the first row
        // leaves the view and the one after the last comes in, and both are
        // told, so a screen reader's view of the window stays as it shows.
        QVERIFY(act(QStringLiteral("push button"), phone::texts::menu::UpperMarker, QStringLiteral("click"), group));
        const QJsonObject scrolled = waitForMenu(group,
                                                 [&](const QJsonObject &menu) { return firstShowing(menu) == 1; });
        QCOMPARE(firstShowing(scrolled), 1);
        QCOMPARE(lastShowing(scrolled), last + 1);
        qsizetype heard = 0;
        QVERIFY2(waitForStateEvent(showings, nameOf(rowsOf(opened).first().toObject()), false, heard),
                 qPrintable(showings.errors()));
        heard = 0;
        QVERIFY2(waitForStateEvent(showings, nameOf(rowsOf(opened).at(last + 1).toObject()), true, heard),
                 qPrintable(showings.errors()));
        QVERIFY(act(QStringLiteral("push button"), phone::texts::menu::LowerMarker, QStringLiteral("click"), group));
        QCOMPARE(firstShowing(waitForMenu(group, [&](const QJsonObject &menu) { return firstShowing(menu) == 0; })), 0);
    }

    void searchWindowReadsAsOneTableOfItsHits()
    {
        Journey journey(*m_display);
        QVERIFY(journey.startViewer());
        m_display->click(journey.barEntry(QStringLiteral("mnuFind")));
        QVERIFY(journey.phone->waitForWindow(QRegularExpression::escape(phone::texts::find::Caption)));
        const QString key = QStringLiteral("田");
        m_display->type(key);
        m_display->key(QStringLiteral("Return"));
        const QString like = u'%' + key + u'%';
        const int hits = journey.folder.count(QStringLiteral("SELECT count(*) FROM tblMember WHERE Name LIKE ?"),
                                              {like});
        QVERIFY(hits > 1);
        QJsonObject window;
        QJsonObject table;
        QVERIFY(RealDisplay::waitUntil([&] {
            window = nodeOf(tree(QStringLiteral("Phone")), QStringLiteral("dialog"), phone::texts::find::Caption);
            table = firstNode(window, [](const QJsonObject &node) { return roleOf(node) == QStringLiteral("table"); });
            return table.value(QStringLiteral("table")).toObject().value(QStringLiteral("rows")).toArray().size()
                   == hits;
        }));
        QCOMPARE(nameOf(
                     firstNode(window, [](const QJsonObject &node) { return roleOf(node) == QStringLiteral("text"); })),
                 phone::texts::find::Key);
        // One table, not four lists.
        QVERIFY(firstNode(window, [](const QJsonObject &node) {
                    return roleOf(node) == QStringLiteral("list");
                }).isEmpty());
        const QJsonObject read = table.value(QStringLiteral("table")).toObject();
        const QStringList titles{phone::texts::find::MemoMark, phone::texts::find::GroupHeading,
                                 phone::texts::find::NameHeading, phone::texts::find::NumberHeading};
        const QJsonArray columns = read.value(QStringLiteral("columns")).toArray();
        QCOMPARE(columns.size(), titles.size());
        for (qsizetype i = 0; i < titles.size(); ++i) {
            QCOMPARE(columns.at(i).toObject().value(QStringLiteral("description")).toString(), titles.at(i));
            QCOMPARE(columns.at(i).toObject().value(QStringLiteral("header")).toString(), titles.at(i));
        }
        // Each row is one hit: its memo mark, group, name and number as the
        // database holds them.
        for (const QJsonValue &value : read.value(QStringLiteral("rows")).toArray()) {
            const QJsonArray row = value.toArray();
            const QString name = row.at(2).toString();
            QVERIFY2(name.contains(key), qPrintable(name));
            const int id = journey.folder.memberId(name);
            const QString group = journey.folder
                                      .value(QStringLiteral("SELECT Name FROM tblGroup WHERE ID = ?"),
                                             {journey.folder.memberParent(id)})
                                      .toString();
            QCOMPARE(row.at(1).toString(), group);
            QCOMPARE(row.at(3).toString(),
                     journey.folder.value(QStringLiteral("SELECT PhoneNumber FROM tblMember WHERE ID = ?"), {id})
                         .toString());
            const bool memo = journey.folder.count(
                                  QStringLiteral("SELECT count(*) FROM tblMember WHERE ID = ? AND length(Memo) > 0"),
                                  {id})
                              > 0;
            QCOMPARE(row.at(0).toString(), memo ? phone::texts::find::MemoMark : QString());
        }
    }

    void everyControlTabReachesInVorlaHasAName_data()
    {
        QTest::addColumn<QString>("window");
        QTest::newRow("main window") << QString();
        QTest::newRow("properties") << QStringLiteral("mnuOpListItem_0");
        QTest::newRow("search") << QStringLiteral("mnuFind");
        QTest::newRow("phone lists") << QStringLiteral("alt+t l");
        QTest::newRow("printing") << QStringLiteral("alt+t p");
        QTest::newRow("database chooser") << QStringLiteral("alt+f o");
        QTest::newRow("sort") << QStringLiteral("sort");
    }
    void everyControlTabReachesInVorlaHasAName()
    {
        QFETCH(QString, window);
        Journey journey(*m_display);
        AccessibilityBus::Listener listener(*m_bus, {QStringLiteral("watch"), QStringLiteral("Vorla")});
        QVERIFY2(listener.isListening(), qPrintable(listener.errors()));
        QVERIFY(journey.startManager());
        const QList<RealDisplay::WindowId> before = journey.vorla->windows();
        RealDisplay::WindowId shown = journey.managerWindow;
        if (window.startsWith(QStringLiteral("mnuOpList"))) {
            QVERIFY(journey.chooseFromListMenu(journey.listBlank(), window));
        } else if (window == QStringLiteral("sort")) {
            shown = openMemberSort(journey);
            QVERIFY(shown);
        } else if (window.startsWith(QStringLiteral("mnu"))) {
            m_display->click(journey.menuBarEntry(window));
        } else if (!window.isEmpty()) {
            m_display->xdotool(
                {QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(journey.managerWindow)});
            QVERIFY(journey.waitForFocus(journey.managerWindow));
            for (const QString &keys : window.split(u' '))
                m_display->key(keys);
        }
        if (!window.isEmpty() && window != QStringLiteral("sort")) {
            shown = journey.waitForNewWindow(*journey.vorla, before);
            QVERIFY(shown);
        }
        QVERIFY(journey.waitForFocus(shown));
        // Around the window's Tab order: each stop tells the control (or
        // its current item) that has the keyboard, and each has a name.
        qsizetype heard = listener.lines().size();
        QStringList stops;
        for (int step = 0; step < 12; ++step) {
            m_display->key(QStringLiteral("Tab"));
            QVERIFY2(RealDisplay::waitUntil([&] { return listener.lines().size() > heard; }),
                     qPrintable(stops.join(u'|')));
            const QList<QJsonDocument> lines = listener.lines();
            for (qsizetype i = heard; i < lines.size(); ++i) {
                const QJsonObject stop = lines.at(i).object();
                stops << roleOf(stop) + u':' + nameOf(stop);
                QVERIFY2(!nameOf(stop).trimmed().isEmpty(), qPrintable(stops.join(u'|')));
            }
            heard = lines.size();
        }
        const QJsonObject read = tree(QStringLiteral("Vorla"));
        // The search is a window; the chooser's drive box, which reads as
        // its entry, is labelled by what it is.
        if (window == QStringLiteral("mnuFind"))
            QVERIFY(!nodeOf(read, QStringLiteral("frame"), vorla::frmFindTexts::Caption).isEmpty());
        if (window == QStringLiteral("alt+f o")) {
            const QJsonObject drive = firstNode(read, [](const QJsonObject &node) {
                return roleOf(node) == QStringLiteral("combo box");
            });
            QCOMPARE(drive.value(QStringLiteral("labelled_by")).toArray(), QJsonArray{frmSourceTexts::DriveBox});
        }
        // The sort window's list is named by what it holds, its group told
        // as the description.
        if (window == QStringLiteral("sort")) {
            const QJsonObject list = nodeOf(read, QStringLiteral("list"), vorla::frmSortTexts::MembersListName);
            QVERIFY(!list.isEmpty());
            QCOMPARE(list.value(QStringLiteral("description")).toString(), keys::RootGroupName);
        }
    }

    // A move that waits for another program's lock: the please-wait window
    // comes up as an alert that says its text, and goes with the wait.
    void thePleaseWaitWindowIsAnAlertThatSaysItsText()
    {
        Journey journey(*m_display);
        QVERIFY(journey.startManager());
        const int member = journey.folder
                               .value(QStringLiteral("SELECT ID FROM tblMember WHERE ParentID = 0 "
                                                     "ORDER BY SortNumber, ID"))
                               .toInt();
        const int group = journey.folder
                              .value(QStringLiteral("SELECT ID FROM tblGroup WHERE ParentID = 0 "
                                                    "ORDER BY SortNumber, ID"))
                              .toInt();
        const auto alerts = [&] {
            QStringList found;
            for (const QJsonValue &window :
                 childrenOf(m_bus->read({QStringLiteral("windows"), QStringLiteral("Vorla")}).object()))
                if (roleOf(window.toObject()) == QStringLiteral("alert")
                    && statesOf(window.toObject()).contains(QStringLiteral("showing")))
                    found << nameOf(window.toObject());
            return found;
        };
        QVERIFY(alerts().isEmpty());
        {
            // Held until the alert was read: the move waits for it, within
            // the store's lock timeout.
            DatabaseLock held(journey.folder.databasePath(), DatabaseLock::Kind::Writer);
            m_display->drag(journey.item(Journey::memberKey(member)), journey.node(Journey::groupKey(group)));
            QStringList read;
            QVERIFY2(
                RealDisplay::waitUntil([&] { return (read = alerts()) == QStringList{vorla::frmMainTexts::Moving}; },
                                       DirectoryStore::busyTimeoutMs()),
                qPrintable(read.join(u'|')));
        }
        QVERIFY2(RealDisplay::waitUntil([&] {
                     return journey.folder
                                .value(QStringLiteral("SELECT ParentID FROM tblMember WHERE ID = ?"), {member})
                                .toInt()
                            == group;
                 }),
                 qPrintable(journey.vorla->errors()));
        QVERIFY(RealDisplay::waitUntil([&] { return alerts().isEmpty(); }));
    }

    void vorlasTreeAndListReadAsTheyShow()
    {
        Journey journey(*m_display);
        QVERIFY(journey.startManager());
        QJsonObject manager;
        QJsonObject groups;
        QJsonObject list;
        QVERIFY(RealDisplay::waitUntil([&] {
            manager = tree(QStringLiteral("Vorla"));
            groups = nodeOf(manager, QStringLiteral("tree"), vorla::screenReaderTexts::GroupTree);
            list = firstNode(manager, [](const QJsonObject &node) {
                return nameOf(node) == vorla::screenReaderTexts::MemberList && node.contains(QStringLiteral("table"));
            });
            return !groups.isEmpty() && !list.isEmpty();
        }));
        // The tree's nodes read as their labels: the root, its groups.
        QStringList nodes;
        for (const QJsonValue &row :
             groups.value(QStringLiteral("table")).toObject().value(QStringLiteral("rows")).toArray())
            nodes << row.toArray().first().toString();
        QVERIFY2(nodes.contains(keys::RootGroupName), qPrintable(nodes.join(u'|')));
        const int rootGroups = journey.folder.count(QStringLiteral("SELECT count(*) FROM tblGroup WHERE ParentID = 0"));
        for (int i = 0; i < rootGroups; ++i) {
            const QString name = journey.folder
                                     .value(QStringLiteral("SELECT Name FROM tblGroup WHERE ParentID = 0 "
                                                           "ORDER BY SortNumber, ID LIMIT 1 OFFSET ?"),
                                            {i})
                                     .toString();
            QVERIFY2(nodes.contains(name), qPrintable(name));
        }

        // The list: a row a member or subgroup of the root, as its columns
        // show it; its picture told as the description of the first cell.
        const QJsonObject table = list.value(QStringLiteral("table")).toObject();
        const QJsonArray rows = table.value(QStringLiteral("rows")).toArray();
        const int members = journey.folder.count(QStringLiteral("SELECT count(*) FROM tblMember WHERE ParentID = 0"));
        QCOMPARE(rows.size(), members + rootGroups);
        const QJsonArray firstRow = rows.at(0).toArray();
        QCOMPARE(firstRow.at(0).toString(),
                 journey.folder
                     .value(QStringLiteral("SELECT Name FROM tblMember WHERE ParentID = 0 ORDER BY SortNumber, ID"))
                     .toString());
        QCOMPARE(firstRow.at(1).toString(), vorla::frmMainTexts::KindMember);
        QCOMPARE(rows.at(members).toArray().at(1).toString(), vorla::frmMainTexts::KindGroup);
        const auto pictureOf = [&](const QString &name) {
            return firstNode(list,
                             [&](const QJsonObject &node) {
                                 return nameOf(node) == name && roleOf(node) == QStringLiteral("table cell");
                             })
                .value(QStringLiteral("description"))
                .toString();
        };
        QCOMPARE(pictureOf(firstRow.at(0).toString()), vorla::screenReaderTexts::MemberPicture);
        QCOMPARE(pictureOf(rows.at(members).toArray().at(0).toString()), vorla::screenReaderTexts::GroupPicture);
    }
};

QTEST_MAIN(AccessibilityRealWindows)
#include "test_accessibility_real_windows.moc"
