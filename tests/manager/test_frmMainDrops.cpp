// Moving groups and members by drag and drop in the manager's main window:
// drops on the tree and on the list, refusals, highlights, failures, and
// drops from other programs.
#include "tests/manager/ManagerTestSupport.h"

#include "tests/manager/DatabaseLock.h"
#include "common/core/DirectoryStore.h"
#include "common/ui/JapaneseFonts.h"
#include "common/core/Keys.h"
#include "common/core/RequestWaiter.h"
#include "manager/windows/frmMainTexts.h"
#include "tests/support/RecordingMessageService.h"
#include "tests/support/TestDirectory.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMap>
#include <QMimeData>
#include <QTest>

#include <memory>

using namespace vorla;

namespace {

// 0G ─ A ─ A1 ─ A11
//    │   └ A2
//    ├ AB
//    └ C
// and the root's members M1 (SortNumber 5) and M2 (6).
struct MovesFixture {
    MovesFixture()
    {
        const auto group = [this](const char *name, const char *parent, int sortNumber) {
            const int id = directory.addGroup(parent ? keys::idOfKey(key(parent)) : 0, QString::fromUtf8(name),
                                              sortNumber);
            names.insert(QString::fromUtf8(name), keys::groupKey(id));
        };
        group("A", nullptr, 1);
        group("A1", "A", 1);
        group("A11", "A1", 1);
        group("A2", "A", 2);
        group("AB", nullptr, 2);
        group("C", nullptr, 3);
        names.insert(QStringLiteral("M1"), keys::memberKey(directory.addMember(0, QStringLiteral("M1"), {}, 5)));
        names.insert(QStringLiteral("M2"), keys::memberKey(directory.addMember(0, QStringLiteral("M2"), {}, 6)));
        names.insert(QStringLiteral("root"), keys::RootGroupKey);
        window = std::make_unique<frmMain>(directory.databasePath());
        window->tvwGroup->expandAll();
        window->show();
    }

    QString key(const QString &name) const { return names.value(name); }
    QString key(const char *name) const { return key(QString::fromUtf8(name)); }
    GroupTreeWidget *tree() const { return window->tvwGroup; }
    MemberListWidget *list() const { return window->lvwMember; }
    QTreeWidgetItem *node(const char *name) const { return tree()->node(key(name)); }
    QTreeWidgetItem *listed(const char *name) const { return list()->item(key(name)); }

    void selectInList(const QStringList &selected) const
    {
        list()->clearSelection();
        for (const QString &name : selected)
            list()->item(key(name))->setSelected(true);
    }
    // A drag of a tree node: the press on it that starts the drag, whose
    // data the drop reads, and the drag passing over the node before it
    // reaches the target.
    std::unique_ptr<QMimeData> dragNodeOver(const char *dragged, const char *target) const
    {
        QTest::mousePress(tree()->viewport(), Qt::LeftButton, {}, visiblePointOf(tree(), node(dragged)));
        std::unique_ptr<QMimeData> data(tree()->dragData());
        window->tvwGroup_DragOver(tree(), *data, visiblePointOf(tree(), node(dragged)));
        window->tvwGroup_DragOver(tree(), *data, visiblePointOf(tree(), node(target)));
        return data;
    }
    // The data of a drag of the list's selected items.
    std::unique_ptr<QMimeData> listDrag() const { return std::unique_ptr<QMimeData>(list()->dragData()); }
    void dragListOverNode(const QMimeData &data, const char *target) const
    {
        window->tvwGroup_DragOver(list(), data, visiblePointOf(tree(), node(target)));
    }
    void dragListOverItem(const char *target) const
    {
        window->lvwMember_DragOver(visiblePointOf(list(), listed(target)));
    }

    // Every row's parent and sort number, by key.
    QMap<QString, QString> stored() const
    {
        QMap<QString, QString> rows;
        DirectoryStore store(directory.databasePath());
        store.forEachGroup([&](const GroupRecord &group) {
            rows.insert(keys::groupKey(group.id), QStringLiteral("%1/%2").arg(group.parentId).arg(group.sortNumber));
        });
        store.forEachMember([&](const MemberRecord &member) {
            rows.insert(keys::memberKey(member.id),
                        QStringLiteral("%1/%2").arg(member.parentId).arg(member.sortNumber));
        });
        return rows;
    }
    QString storedParent(const char *name) const { return stored().value(key(name)).section(u'/', 0, 0); }
    // The parent of every group as the tree shows it, in the form of stored().
    QMap<QString, int> treeParents() const
    {
        QMap<QString, int> parents;
        for (QTreeWidgetItemIterator it(tree()); *it; ++it)
            if ((*it)->parent())
                parents.insert(GroupTreeWidget::keyOf(*it), keys::idOfKey(GroupTreeWidget::keyOf((*it)->parent())));
        return parents;
    }
    QMap<QString, int> storedGroupParents() const
    {
        QMap<QString, int> parents;
        DirectoryStore(directory.databasePath()).forEachGroup([&](const GroupRecord &group) {
            parents.insert(keys::groupKey(group.id), group.parentId);
        });
        return parents;
    }
    QStringList childNames(const char *name) const
    {
        QStringList children;
        for (int index = 0; index < node(name)->childCount(); ++index)
            children << node(name)->child(index)->text(0);
        return children;
    }

    WorkingFolder folder;
    TestDirectory directory;
    QHash<QString, QString> names;
    RecordingMessageService messages;
    std::unique_ptr<frmMain> window;
};

// Runs each request of the store as the plain waiter does, keeping the text
// of the long command it ran in (null outside one).
class LongCommandWaiter final : public RequestWaiter {
public:
    LongCommandWaiter() { installRequestWaiter(this); }
    ~LongCommandWaiter() override { installRequestWaiter(nullptr); }
    LongCommandWaiter(const LongCommandWaiter &) = delete;
    LongCommandWaiter &operator=(const LongCommandWaiter &) = delete;

    bool wait(const std::function<bool()> &request) override
    {
        texts << LongCommand::currentText();
        return request();
    }

    QStringList texts;
};

QMimeData *droppedText(const QString &text)
{
    auto *data = new QMimeData;
    data->setText(text);
    return data;
}

} // namespace

class FrmMainDropsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { installJapaneseFontSubstitutions(); }

    void memberDroppedOnGroupNodeLeavesTheListAndKeepsItsSortNumber()
    {
        MovesFixture fixture;
        fixture.selectInList({QStringLiteral("M1")});
        const auto data = fixture.listDrag();
        fixture.dragListOverNode(*data, "C");
        QCOMPARE(fixture.tree()->dropHighlight(), fixture.node("C"));
        QVERIFY(fixture.node("C")->data(0, Qt::BackgroundRole).isValid());
        QCOMPARE(fixture.window->DragItemKey, QString());
        fixture.window->tvwGroup_DragDrop(fixture.list(), *data);

        QCOMPARE(fixture.stored().value(fixture.key("M1")),
                 QStringLiteral("%1/5").arg(keys::idOfKey(fixture.key("C"))));
        QVERIFY(!fixture.listed("M1"));
        QVERIFY(fixture.listed("M2"));
        QCOMPARE(fixture.tree()->dropHighlight(), nullptr);
        QVERIFY(!fixture.node("C")->data(0, Qt::BackgroundRole).isValid());
    }

    void dragsFromAFreshlyOpenedDatabaseCarryTheKeys()
    {
        // The items of a fill keep their texts outside the item data, where
        // the toolkit's own drag data finds nothing: a drag must still start
        // and carry the keys.
        MovesFixture fixture;
        QVERIFY(QTest::qWaitForWindowExposed(fixture.window.get()));
        clickItem(fixture.list(), fixture.listed("M2"));
        QTest::mouseClick(fixture.list()->viewport(), Qt::LeftButton, Qt::ControlModifier,
                          visiblePointOf(fixture.list(), fixture.listed("A")));
        const auto listData = fixture.listDrag();
        QVERIFY(listData);
        QCOMPARE(KeyedTreeWidget::draggedKeys(*listData), QStringList({fixture.key("M2"), fixture.key("A")}));

        // Started by the mouse: the list hands its data to the drag. The
        // first move makes the list ready to drag, the next one starts it.
        const QPoint onListedA = visiblePointOf(fixture.list(), fixture.listed("A"));
        QTest::mousePress(fixture.list()->viewport(), Qt::LeftButton, {}, onListedA);
        for (int step = 1; step <= 2; ++step)
            QTest::mouseMove(fixture.list()->viewport(),
                             onListedA + QPoint(0, 3 * step * QApplication::startDragDistance()));
        const QList<QDrag *> listDrags = fixture.list()->findChildren<QDrag *>();
        QVERIFY(!listDrags.isEmpty());
        QVERIFY(listDrags.last()->mimeData());
        QCOMPARE(KeyedTreeWidget::draggedKeys(*listDrags.last()->mimeData()),
                 QStringList({fixture.key("M2"), fixture.key("A")}));
        QTest::mouseRelease(fixture.list()->viewport(), Qt::LeftButton);

        const QPoint onA = visiblePointOf(fixture.tree(), fixture.node("A"));
        QTest::mousePress(fixture.tree()->viewport(), Qt::LeftButton, {}, onA);
        const std::unique_ptr<QMimeData> nodeData(fixture.tree()->dragData());
        QVERIFY(nodeData);
        QCOMPARE(KeyedTreeWidget::draggedKeys(*nodeData), QStringList({fixture.key("A")}));
        QTest::mouseMove(fixture.tree()->viewport(), onA + QPoint(0, 3 * QApplication::startDragDistance()));
        const QList<QDrag *> treeDrags = fixture.tree()->findChildren<QDrag *>();
        QVERIFY(!treeDrags.isEmpty());
        QVERIFY(treeDrags.last()->mimeData());
        QCOMPARE(KeyedTreeWidget::draggedKeys(*treeDrags.last()->mimeData()), QStringList({fixture.key("A")}));
        QTest::mouseRelease(fixture.tree()->viewport(), Qt::LeftButton);
    }

    void pressThatStartsANodeDragLeavesTheSelectionOnTheListedGroup()
    {
        MovesFixture fixture;
        QVERIFY(QTest::qWaitForWindowExposed(fixture.window.get()));
        clickItem(fixture.tree(), fixture.node("C"));
        QCOMPARE(fixture.window->lvwParentID(), keys::idOfKey(fixture.key("C")));
        const QPoint onA = visiblePointOf(fixture.tree(), fixture.node("A"));
        QTest::mousePress(fixture.tree()->viewport(), Qt::LeftButton, {}, onA);
        QCOMPARE(fixture.tree()->currentItem(), fixture.node("C"));
        QVERIFY(!fixture.node("A")->isSelected());
        QTest::mouseMove(fixture.tree()->viewport(), onA + QPoint(0, 3 * QApplication::startDragDistance()));
        QTest::mouseRelease(fixture.tree()->viewport(), Qt::LeftButton);
        QCOMPARE(fixture.tree()->currentItem(), fixture.node("C"));
        QVERIFY(fixture.node("C")->isSelected());
        QCOMPARE(fixture.window->lvwParentID(), keys::idOfKey(fixture.key("C")));
        QCOMPARE(fixture.window->windowTitle(), expectedCaption(QStringLiteral("ﾏｲﾌﾞｯｸ\\C")));

        // A press released without a drag still chooses the node.
        clickItem(fixture.tree(), fixture.node("A"));
        QCOMPARE(fixture.tree()->currentItem(), fixture.node("A"));
        QCOMPARE(fixture.window->lvwParentID(), keys::idOfKey(fixture.key("A")));
        QCOMPARE(listKeys(*fixture.list()), QStringList({fixture.key("A1"), fixture.key("A2")}));
    }

    void dropMovesTheKeysTheDragCarries()
    {
        // The drop reads the dragged items from the drag, not from the list's
        // selection at the time of the drop.
        MovesFixture fixture;
        fixture.selectInList({QStringLiteral("M1")});
        const std::unique_ptr<QMimeData> data(KeyedTreeWidget::keysData({fixture.key("M2")}));
        fixture.dragListOverNode(*data, "C");
        fixture.window->tvwGroup_DragDrop(fixture.list(), *data);
        const QString c = QString::number(keys::idOfKey(fixture.key("C")));
        QCOMPARE(fixture.storedParent("M2"), c);
        QCOMPARE(fixture.storedParent("M1"), QStringLiteral("0"));
    }

    void dropOfDataNamingNoValidKeysMovesNothing_data()
    {
        QTest::addColumn<bool>("fromTree");
        QTest::addColumn<QString>("payload");
        QTest::newRow("empty") << false << "";
        QTest::newRow("no suffix") << false << "12";
        QTest::newRow("unknown suffix") << false << "12X";
        QTest::newRow("leading zero") << false << "012G";
        QTest::newRow("sign") << false << "-1G";
        QTest::newRow("blank inside") << false << "1 G";
        QTest::newRow("too large") << false << "99999999999G";
        QTest::newRow("empty line after a key") << false << "%M1\n";
        QTest::newRow("a bad key among good ones") << false << "%M1\nxM";
        QTest::newRow("tree drag of two nodes") << true << "%A\n%AB";
        QTest::newRow("tree drag of a member") << true << "%M1";
    }
    void dropOfDataNamingNoValidKeysMovesNothing()
    {
        QFETCH(bool, fromTree);
        QFETCH(QString, payload);
        MovesFixture fixture;
        // "%M1" stands for the key of M1, "%A" for A's, "%AB" for AB's.
        payload.replace(QStringLiteral("%AB"), fixture.key("AB"))
            .replace(QStringLiteral("%A"), fixture.key("A"))
            .replace(QStringLiteral("%M1"), fixture.key("M1"));
        const auto rows = fixture.stored();
        const QStringList outline = treeOutline(*fixture.tree());
        fixture.selectInList({QStringLiteral("M1")});
        QMimeData data;
        data.setData(KeysMimeType, payload.toUtf8());
        QObject *source = fromTree ? static_cast<QObject *>(fixture.tree()) : fixture.list();
        fixture.window->tvwGroup_DragOver(source, data, visiblePointOf(fixture.tree(), fixture.node("C")));
        fixture.window->tvwGroup_DragDrop(source, data);
        fixture.dragListOverItem("C");
        fixture.window->lvwMember_DragDrop(source, data);
        QCOMPARE(fixture.stored(), rows);
        QCOMPARE(treeOutline(*fixture.tree()), outline);
        QCOMPARE(fixture.tree()->dropHighlight(), nullptr);
        QCOMPARE(fixture.list()->dropHighlight(), nullptr);
        QCOMPARE(fixture.messages.count(), 0);
    }

    void refusedDropChangesNothing_data()
    {
        QTest::addColumn<bool>("fromList");
        QTest::addColumn<QString>("dragged");
        QTest::addColumn<QString>("target");
        QTest::newRow("group onto itself") << false << "A"
                                           << "A";
        QTest::newRow("group onto its subgroup") << false << "A"
                                                 << "A1";
        QTest::newRow("group onto a group two levels down") << false << "A"
                                                            << "A11";
        QTest::newRow("root onto a group") << false << "root"
                                           << "C";
        QTest::newRow("root onto itself") << false << "root"
                                          << "root";
        QTest::newRow("listed group onto itself") << true << "A"
                                                  << "A";
        QTest::newRow("listed group onto its subgroup") << true << "A"
                                                        << "A11";
    }
    void refusedDropChangesNothing()
    {
        QFETCH(bool, fromList);
        QFETCH(QString, dragged);
        QFETCH(QString, target);
        MovesFixture fixture;
        const auto rows = fixture.stored();
        const QStringList outline = treeOutline(*fixture.tree());
        const QStringList listed = listKeys(*fixture.list());
        if (fromList) {
            fixture.selectInList({dragged});
            const auto data = fixture.listDrag();
            fixture.dragListOverNode(*data, target.toUtf8().constData());
            fixture.window->tvwGroup_DragDrop(fixture.list(), *data);
        } else {
            const auto data = fixture.dragNodeOver(dragged.toUtf8().constData(), target.toUtf8().constData());
            QCOMPARE(fixture.window->DragItemKey, fixture.key(dragged));
            fixture.window->tvwGroup_DragDrop(fixture.tree(), *data);
        }
        QCOMPARE(fixture.stored(), rows);
        QCOMPARE(treeOutline(*fixture.tree()), outline);
        QCOMPARE(listKeys(*fixture.list()), listed);
        QCOMPARE(fixture.tree()->dropHighlight(), nullptr);
        QCOMPARE(fixture.messages.count(), 0);
    }

    void groupNodeMovesOntoASiblingWhoseNameBeginsTheSame_data()
    {
        QTest::addColumn<QString>("dragged");
        QTest::addColumn<QString>("target");
        QTest::newRow("A onto AB") << "A"
                                   << "AB";
        QTest::newRow("AB onto A") << "AB"
                                   << "A";
        QTest::newRow("A1 onto the root") << "A1"
                                          << "root";
    }
    void groupNodeMovesOntoASiblingWhoseNameBeginsTheSame()
    {
        QFETCH(QString, dragged);
        QFETCH(QString, target);
        MovesFixture fixture;
        const QStringList listed = listKeys(*fixture.list());
        const auto data = fixture.dragNodeOver(dragged.toUtf8().constData(), target.toUtf8().constData());
        fixture.window->tvwGroup_DragDrop(fixture.tree(), *data);

        QCOMPARE(fixture.storedParent(dragged.toUtf8().constData()),
                 QString::number(keys::idOfKey(fixture.key(target))));
        QCOMPARE(fixture.treeParents(), fixture.storedGroupParents());
        // The moved node comes with everything below it, last under its new parent.
        QTreeWidgetItem *moved = fixture.tree()->node(fixture.key(dragged));
        QCOMPARE(moved->parent(), fixture.tree()->node(fixture.key(target)));
        QCOMPARE(moved->parent()->indexOfChild(moved), moved->parent()->childCount() - 1);
        QCOMPARE(fixture.node("A11")->parent(), fixture.node("A1"));
        // The press that started the drag chose nothing: the tree still
        // selects the group the list shows.
        QCOMPARE(fixture.tree()->currentItem(), fixture.node("root"));
        // A move in the tree leaves the list alone.
        QCOMPARE(listKeys(*fixture.list()), listed);
        QCOMPARE(fixture.tree()->dropHighlight(), nullptr);
    }

    void groupNodeDroppedOnItsParentComesBackAsItsLastChild()
    {
        MovesFixture fixture;
        const auto rows = fixture.stored();
        QCOMPARE(fixture.childNames("A"), QStringList({"A1", "A2"}));
        const auto data = fixture.dragNodeOver("A1", "A");
        fixture.window->tvwGroup_DragDrop(fixture.tree(), *data);
        QCOMPARE(fixture.stored(), rows);
        QCOMPARE(fixture.childNames("A"), QStringList({"A2", "A1"}));
        QCOMPARE(fixture.childNames("A1"), QStringList({"A11"}));
    }

    void itemsDroppedOnAMemberDoNotMove()
    {
        MovesFixture fixture;
        const auto rows = fixture.stored();
        const QStringList listed = listKeys(*fixture.list());
        fixture.selectInList({QStringLiteral("M1"), QStringLiteral("C")});
        fixture.dragListOverItem("M2");
        QCOMPARE(fixture.list()->dropHighlight(), fixture.listed("M2"));
        fixture.window->lvwMember_DragDrop(fixture.list(), *fixture.listDrag());
        QCOMPARE(fixture.stored(), rows);
        QCOMPARE(listKeys(*fixture.list()), listed);
        QCOMPARE(fixture.list()->dropHighlight(), nullptr);
    }

    void selectedItemsDroppedOnASelectedGroupMoveIntoIt()
    {
        MovesFixture fixture;
        const auto before = fixture.stored();
        const QString c = QString::number(keys::idOfKey(fixture.key("C")));
        fixture.selectInList({QStringLiteral("M1"), QStringLiteral("M2"), QStringLiteral("AB"), QStringLiteral("C")});
        fixture.dragListOverItem("C");
        fixture.window->lvwMember_DragDrop(fixture.list(), *fixture.listDrag());

        const auto after = fixture.stored();
        QCOMPARE(after.value(fixture.key("M1")), c + QStringLiteral("/5"));
        QCOMPARE(after.value(fixture.key("M2")), c + QStringLiteral("/6"));
        QCOMPARE(after.value(fixture.key("AB")), c + QStringLiteral("/2"));
        QCOMPARE(after.value(fixture.key("C")), before.value(fixture.key("C")));
        QCOMPARE(listKeys(*fixture.list()), QStringList({fixture.key("A"), fixture.key("C")}));
        QCOMPARE(fixture.node("C")->parent(), fixture.node("root"));
        QCOMPARE(fixture.childNames("C"), QStringList({"AB"}));
        QCOMPARE(fixture.treeParents(), fixture.storedGroupParents());
        QCOMPARE(fixture.list()->dropHighlight(), nullptr);
    }

    void selectedItemsDroppedOnAGroupNodeMoveFirstToLast()
    {
        MovesFixture fixture;
        fixture.selectInList({QStringLiteral("M2"), QStringLiteral("AB"), QStringLiteral("A")});
        const auto data = fixture.listDrag();
        fixture.dragListOverNode(*data, "C");
        fixture.window->tvwGroup_DragDrop(fixture.list(), *data);
        const QString c = QString::number(keys::idOfKey(fixture.key("C")));
        QCOMPARE(fixture.storedParent("M2"), c);
        QCOMPARE(fixture.storedParent("A"), c);
        QCOMPARE(fixture.storedParent("AB"), c);
        QCOMPARE(fixture.childNames("C"), QStringList({"A", "AB"}));
        QCOMPARE(fixture.childNames("A"), QStringList({"A1", "A2"}));
        QCOMPARE(listKeys(*fixture.list()), QStringList({fixture.key("M1"), fixture.key("C")}));
    }

    void selectionHoldingAnAncestorOfTheTargetRefusesTheWholeDrop()
    {
        MovesFixture fixture;
        const auto rows = fixture.stored();
        const QStringList outline = treeOutline(*fixture.tree());
        fixture.selectInList({QStringLiteral("M1"), QStringLiteral("C"), QStringLiteral("A")});
        const auto data = fixture.listDrag();
        fixture.dragListOverNode(*data, "A11");
        fixture.window->tvwGroup_DragDrop(fixture.list(), *data);
        QCOMPARE(fixture.stored(), rows);
        QCOMPARE(treeOutline(*fixture.tree()), outline);
        QCOMPARE(fixture.tree()->dropHighlight(), nullptr);
    }

    void listDropNeverPutsAGroupBelowItself()
    {
        // After A is moved into AB in the tree, the list still shows both at
        // the root; dropping AB on A there would make each the other's parent.
        MovesFixture fixture;
        const auto nodeData = fixture.dragNodeOver("A", "AB");
        fixture.window->tvwGroup_DragDrop(fixture.tree(), *nodeData);
        const auto rows = fixture.stored();
        fixture.selectInList({QStringLiteral("AB")});
        fixture.dragListOverItem("A");
        fixture.window->lvwMember_DragDrop(fixture.list(), *fixture.listDrag());
        QCOMPARE(fixture.stored(), rows);
        QCOMPARE(fixture.treeParents(), fixture.storedGroupParents());
        QCOMPARE(fixture.list()->dropHighlight(), nullptr);
    }

    void treeNodeDroppedOnTheListDoesNothing()
    {
        MovesFixture fixture;
        const auto rows = fixture.stored();
        const QStringList outline = treeOutline(*fixture.tree());
        const auto data = fixture.dragNodeOver("AB", "AB");
        fixture.dragListOverItem("C");
        fixture.window->lvwMember_DragDrop(fixture.tree(), *data);
        QCOMPARE(fixture.stored(), rows);
        QCOMPARE(treeOutline(*fixture.tree()), outline);
        QCOMPARE(fixture.list()->dropHighlight(), nullptr);
    }

    void dropWithoutHighlightMovesNothing()
    {
        MovesFixture fixture;
        const auto rows = fixture.stored();
        fixture.selectInList({QStringLiteral("M1"), QStringLiteral("A")});
        const auto data = fixture.listDrag();
        fixture.window->tvwGroup_DragOver(fixture.list(), *data, QPoint(-5, -5));
        QCOMPARE(fixture.tree()->dropHighlight(), nullptr);
        fixture.window->tvwGroup_DragDrop(fixture.list(), *data);
        fixture.window->lvwMember_DragOver(QPoint(-5, -5));
        fixture.window->lvwMember_DragDrop(fixture.list(), *data);
        QCOMPARE(fixture.stored(), rows);
    }

    void theMoveOfADropWaitsUnderThePleaseWaitText()
    {
        MovesFixture fixture;
        fixture.selectInList({QStringLiteral("M1"), QStringLiteral("M2"), QStringLiteral("AB")});
        const auto data = fixture.listDrag();
        fixture.dragListOverNode(*data, "C");
        LongCommandWaiter waiter;
        fixture.window->tvwGroup_DragDrop(fixture.list(), *data);
        QCOMPARE(fixture.storedParent("M2"), QString::number(keys::idOfKey(fixture.key("C"))));
        // The store is opened, the transaction begun, the rows changed and
        // committed under the text; the list's refill afterwards is no move.
        QVERIFY2(waiter.texts.count(frmMainTexts::Moving) >= 4, qPrintable(waiter.texts.join(u'|')));
        QCOMPARE(waiter.texts.first(), frmMainTexts::Moving);
        QVERIFY(waiter.texts.last().isNull());
    }

    void aDropThatFailsInTheMiddleMovesNoneOfItsItems_data()
    {
        QTest::addColumn<bool>("ontoTree");
        QTest::newRow("onto a tree node") << true;
        QTest::newRow("onto a listed group") << false;
    }
    void aDropThatFailsInTheMiddleMovesNoneOfItsItems()
    {
        QFETCH(bool, ontoTree);
        MovesFixture fixture;
        // The members' rows move; the group's row refuses after them.
        fixture.directory.execute(QStringLiteral(
            "CREATE TRIGGER refuse BEFORE UPDATE ON tblGroup BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        const auto rows = fixture.stored();
        const QStringList outline = treeOutline(*fixture.tree());
        fixture.selectInList({QStringLiteral("M1"), QStringLiteral("M2"), QStringLiteral("AB")});
        const auto data = fixture.listDrag();
        if (ontoTree) {
            fixture.dragListOverNode(*data, "C");
            fixture.window->tvwGroup_DragDrop(fixture.list(), *data);
        } else {
            fixture.dragListOverItem("C");
            fixture.window->lvwMember_DragDrop(fixture.list(), *data);
        }
        QCOMPARE(fixture.stored(), rows);
        QCOMPARE(treeOutline(*fixture.tree()), outline);
        QCOMPARE(fixture.messages.count(), 0);
    }

    void failedDropEndsQuietlyAndClearsTheHighlight_data()
    {
        QTest::addColumn<bool>("ontoTree");
        QTest::newRow("onto a tree node") << true;
        QTest::newRow("onto a listed group") << false;
    }
    void failedDropEndsQuietlyAndClearsTheHighlight()
    {
        QFETCH(bool, ontoTree);
        MovesFixture fixture;
        const QStringList listed = listKeys(*fixture.list());
        fixture.selectInList({QStringLiteral("M1")});
        const auto data = fixture.listDrag();
        QVERIFY(QFile::remove(fixture.directory.databasePath()));
        if (ontoTree) {
            fixture.dragListOverNode(*data, "C");
            fixture.window->tvwGroup_DragDrop(fixture.list(), *data);
        } else {
            fixture.dragListOverItem("C");
            fixture.window->lvwMember_DragDrop(fixture.list(), *data);
        }
        QCOMPARE(fixture.messages.count(), 0);
        QCOMPARE(listKeys(*fixture.list()), listed);
        QCOMPARE(fixture.tree()->dropHighlight(), nullptr);
        QCOMPARE(fixture.list()->dropHighlight(), nullptr);
    }

    void textDroppedFromAnotherProgramOnTheListIsImported()
    {
        MovesFixture fixture;
        clickItem(fixture.tree(), fixture.node("C"));
        QCOMPARE(fixture.window->lvwParentID(), keys::idOfKey(fixture.key("C")));
        const std::unique_ptr<QMimeData> data(droppedText(QStringLiteral("内線 1234")));
        const QPoint at(10, 10);
        QDragEnterEvent enter(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(fixture.list()->viewport(), &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(at), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(fixture.list()->viewport(), &drop);
        QVERIFY(drop.isAccepted());

        const QList<MemberRecord> members = DirectoryStore(fixture.directory.databasePath())
                                                .membersUnder(keys::idOfKey(fixture.key("C")));
        QCOMPARE(members.size(), 1);
        QCOMPARE(members.first().phoneNumber, QStringLiteral("内線 1234"));
        QCOMPARE(listKeys(*fixture.list()), QStringList{keys::memberKey(members.first().id)});
    }

    void textDroppedOnAFileThatCannotBeOpenedShowsTheMemberMessage_data()
    {
        QTest::addColumn<bool>("replaced");
        QTest::newRow("replaced by a text file") << true;
        QTest::newRow("held by another program") << false;
    }
    void textDroppedOnAFileThatCannotBeOpenedShowsTheMemberMessage()
    {
        QFETCH(bool, replaced);
        MovesFixture fixture;
        const int timeout = DirectoryStore::busyTimeoutMs();
        DirectoryStore::setBusyTimeoutMsForTesting(100);
        std::unique_ptr<DatabaseLock> lock;
        if (replaced) {
            QVERIFY(QFile::remove(fixture.directory.databasePath()));
            QFile file(fixture.directory.databasePath());
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("not a database");
        } else {
            lock = std::make_unique<DatabaseLock>(fixture.directory.databasePath(), DatabaseLock::Kind::Exclusive);
        }
        const std::unique_ptr<QMimeData> data(droppedText(QStringLiteral("内線 1234")));
        const QPoint at(10, 10);
        QDragEnterEvent enter(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(fixture.list()->viewport(), &enter);
        QDropEvent drop(QPointF(at), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(fixture.list()->viewport(), &drop);
        lock.reset();
        DirectoryStore::setBusyTimeoutMsForTesting(timeout);

        QCOMPARE(fixture.messages.count(), 1);
        QCOMPARE(fixture.messages.last().text, QStringLiteral("メンバー 内線 1234 の登録に失敗しました"));
        QCOMPARE(fixture.messages.last().title, frmMainTexts::ApplicationTitle);
        QCOMPARE(fixture.messages.last().buttons, MessageButtons::Ok);
        QCOMPARE(fixture.messages.last().icon, MessageIcon::None);
        if (!replaced)
            QCOMPARE(DirectoryStore(fixture.directory.databasePath()).countMembersUnder(0), 2);
    }

    void keysFromOutsideTheWindowAreNeitherMovedNorImported_data()
    {
        QTest::addColumn<bool>("ontoTree");
        QTest::newRow("tree") << true;
        QTest::newRow("list") << false;
    }
    void keysFromOutsideTheWindowAreNeitherMovedNorImported()
    {
        // Another manager's drag names rows of its own database.
        QFETCH(bool, ontoTree);
        MovesFixture fixture;
        const auto rows = fixture.stored();
        QMimeData data;
        data.setData(KeysMimeType, fixture.key("M1").toUtf8());
        QWidget *viewport = ontoTree ? fixture.tree()->viewport() : fixture.list()->viewport();
        const QPoint at = ontoTree ? visiblePointOf(fixture.tree(), fixture.node("C"))
                                   : visiblePointOf(fixture.list(), fixture.listed("C"));
        QDragEnterEvent enter(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &enter);
        QVERIFY(!enter.isAccepted());
        QDropEvent drop(QPointF(at), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &drop);
        QVERIFY(!drop.isAccepted());
        QCOMPARE(fixture.stored(), rows);
        QCOMPARE(fixture.tree()->dropHighlight(), nullptr);
        QCOMPARE(fixture.list()->dropHighlight(), nullptr);
    }

    void dragLeavingTheListClearsItsHighlight()
    {
        // A control hears of a drag leaving only after it took the drag in.
        MovesFixture fixture;
        fixture.dragListOverItem("C");
        QVERIFY(fixture.list()->dropHighlight());
        const std::unique_ptr<QMimeData> data(droppedText(QStringLiteral("text")));
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(fixture.list()->viewport(), &enter);
        QVERIFY(enter.isAccepted());
        QDragLeaveEvent leave;
        QApplication::sendEvent(fixture.list()->viewport(), &leave);
        QCOMPARE(fixture.list()->dropHighlight(), nullptr);
        QVERIFY(!fixture.listed("C")->data(0, Qt::BackgroundRole).isValid());
    }
};

QTEST_MAIN(FrmMainDropsTest)
#include "test_frmMainDrops.moc"
