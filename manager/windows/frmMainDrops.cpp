// Moving groups and members by drag and drop inside the main window, and
// handing drops from other programs on the list to the import.
#include "manager/windows/frmMain.h"

#include "manager/undo/DirectorySteps.h"

#include "common/core/DirectoryStore.h"
#include "manager/windows/GroupTree.h"
#include "manager/logic/ItemMoves.h"
#include "common/core/Keys.h"
#include "manager/windows/MemberList.h"
#include "common/core/Program.h"
#include "common/core/RequestWaiter.h"
#include "manager/windows/frmMainTexts.h"
#include "manager/windows/ToolCommands.h"

#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHash>
#include <QMimeData>

#include <exception>

namespace vorla {

namespace {

void acceptAsMove(QDropEvent &event)
{
    if (event.possibleActions() & Qt::MoveAction)
        event.setDropAction(Qt::MoveAction);
    event.accept();
}

// The parent keys of the target node and of its ancestors as the tree holds
// them: enough to tell whether the target lies inside a group.
std::function<QString(const QString &)> treeParentsOf(const QTreeWidgetItem *target)
{
    QHash<QString, QString> parents;
    for (const QTreeWidgetItem *node = target; node; node = node->parent())
        parents.insert(KeyedTreeWidget::keyOf(node), KeyedTreeWidget::keyOf(node->parent()));
    return [parents](const QString &key) { return parents.value(key); };
}

} // namespace

bool frmMain::isOwnDrag(const QDropEvent &event) const
{
    const QObject *source = event.source();
    return (source == tvwGroup || source == lvwMember) && event.mimeData() && event.mimeData()->hasFormat(KeysMimeType);
}

void frmMain::tvwGroup_DragEvent(QDragMoveEvent *event)
{
    if (!isOwnDrag(*event))
        return;
    tvwGroup_DragOver(event->source(), *event->mimeData(), event->position().toPoint());
    acceptAsMove(*event);
}

void frmMain::tvwGroup_DropEvent(QDropEvent *event)
{
    if (!isOwnDrag(*event)) {
        tvwGroup->setDropHighlight(nullptr);
        return;
    }
    acceptAsMove(*event);
    tvwGroup_DragDrop(event->source(), *event->mimeData());
}

void frmMain::lvwMember_DragEvent(QDragMoveEvent *event)
{
    if (isOwnDrag(*event)) {
        lvwMember_DragOver(event->position().toPoint());
        acceptAsMove(*event);
    } else if (event->mimeData() && ToolCommands::canImportDrop(*event->mimeData())) {
        event->acceptProposedAction();
    }
}

void frmMain::lvwMember_DropEvent(QDropEvent *event)
{
    if (isOwnDrag(*event)) {
        acceptAsMove(*event);
        lvwMember_DragDrop(event->source(), *event->mimeData());
        return;
    }
    lvwMember->setDropHighlight(nullptr);
    if (!event->mimeData() || !ToolCommands::canImportDrop(*event->mimeData()))
        return;
    event->acceptProposedAction();
    ToolCommands(*this).importDrop(*event->mimeData());
}

std::optional<QStringList> frmMain::draggedKeysOf(QObject *source, const QMimeData &dragData) const
{
    std::optional<QStringList> dragged = KeyedTreeWidget::draggedKeys(dragData);
    if (dragged && source == tvwGroup && (dragged->size() != 1 || !keys::isGroupKey(dragged->first())))
        return std::nullopt;
    if (dragged && source != tvwGroup && source != lvwMember)
        return std::nullopt;
    return dragged;
}

void frmMain::tvwGroup_DragOver(QObject *source, const QMimeData &dragData, const QPoint &position)
{
    if (source == tvwGroup)
        if (const std::optional<QStringList> dragged = draggedKeysOf(source, dragData))
            DragItemKey = dragged->first();
    tvwGroup->setDropHighlight(tvwGroup->itemAt(position));
}

void frmMain::lvwMember_DragOver(const QPoint &position)
{
    lvwMember->setDropHighlight(lvwMember->itemAt(position));
}

void frmMain::tvwGroup_DragDrop(QObject *source, const QMimeData &dragData)
{
    const std::optional<QStringList> dragged = draggedKeysOf(source, dragData);
    if (const QTreeWidgetItem *target = tvwGroup->dropHighlight(); target && dragged) {
        try {
            dropOnNode(source, *dragged, target);
        } catch (const std::exception &) {
            // A failed move ends the drop quietly; nothing of it moved.
        }
    }
    tvwGroup->setDropHighlight(nullptr);
}

void frmMain::dropOnNode(QObject *source, const QStringList &dragged, const QTreeWidgetItem *target)
{
    const QString targetKey = GroupTreeWidget::keyOf(target);
    const auto parentKeyOf = treeParentsOf(target);
    if (source == lvwMember) {
        for (const QString &key : dragged)
            if (keys::isGroupKey(key) && IsInsideGroup(key, targetKey, parentKeyOf))
                return;
        // Nothing selected opens nothing: the list is refilled even when the
        // file has gone.
        if (!dragged.isEmpty())
            moveItems(dragged, targetKey);
        CreateMemberList(m_lvwParentID);
    } else if (source == tvwGroup) {
        const QString &key = dragged.first();
        if (IsInsideGroup(key, targetKey, parentKeyOf))
            return;
        moveItems(dragged, targetKey);
    }
}

void frmMain::lvwMember_DragDrop(QObject *source, const QMimeData &dragData)
{
    const QTreeWidgetItem *target = lvwMember->dropHighlight();
    const std::optional<QStringList> dragged = draggedKeysOf(source, dragData);
    if (source == lvwMember && target && dragged) {
        try {
            dropOnListItem(*dragged, MemberListWidget::keyOf(target));
            CreateMemberList(m_lvwParentID);
        } catch (const std::exception &) {
            // A failed move ends the drop quietly; nothing of it moved.
        }
    }
    lvwMember->setDropHighlight(nullptr);
}

void frmMain::dropOnListItem(QStringList dragged, const QString &targetKey)
{
    if (!keys::isGroupKey(targetKey))
        return;
    dragged.removeAll(targetKey);
    // The listed groups are the target's siblings, unless a move in the tree
    // has changed them since the list was filled: a group must never land
    // below itself.
    const auto parentKeyOf = treeParentsOf(tvwGroup->node(targetKey));
    for (const QString &key : std::as_const(dragged))
        if (keys::isGroupKey(key) && IsInsideGroup(key, targetKey, parentKeyOf))
            return;
    if (dragged.isEmpty())
        return;
    moveItems(dragged, targetKey);
}

void frmMain::moveItems(const QStringList &dragged, const QString &targetKey)
{
    // However many items, one transaction: a failure moves none of them.
    // Waiting for it, the window shows the please-wait window after a while
    // and drops the input made meanwhile (WindowRequestWaiter).
    {
        const LongCommand command(frmMainTexts::Moving);
        DirectoryStore store(program().databasePath);
        moveItemsStep(&m_undoHistory, store, dragged, targetKey, m_lvwParentID);
    }
    QStringList groups;
    for (const QString &key : dragged)
        if (keys::isGroupKey(key) && key != targetKey)
            groups << key;
    if (!groups.isEmpty())
        moveGroupNodes(groups, targetKey);
}

void frmMain::moveGroupNodes(const QStringList &groupKeys, const QString &targetKey)
{
    // Removing the selected node (or one above it) selects another; the
    // moved node is selected again so that the commands keep their group.
    // The tree is read once for all of them.
    const QString selected = selectedNodeKey();
    for (const QString &key : groupKeys)
        removeNode(key);
    AddChildNodes(targetKey);
    if (selectedNodeKey() != selected)
        if (QTreeWidgetItem *node = tvwGroup->node(selected))
            tvwGroup->setCurrentItem(node);
}

void frmMain::showListedGroupInTree()
{
    QTreeWidgetItem *listed = tvwGroup->node(keys::groupKey(m_lvwParentID));
    if (!listed)
        return;
    if (tvwGroup->currentItem() != listed)
        tvwGroup->setCurrentItem(listed);
    setCaptionPath(GroupTreeWidget::fullPath(listed));
}

} // namespace vorla
