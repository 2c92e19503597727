#include "manager/windows/GroupTree.h"

#include "common/core/Keys.h"
#include "manager/windows/MemberImages.h"
#include "manager/windows/frmMainTexts.h"

#include <QApplication>
#include <QHeaderView>
#include <QHash>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QStringList>
#include <QTreeWidgetItemIterator>

#include <algorithm>
#include <utility>

namespace vorla {

GroupTreeWidget::GroupTreeWidget(const MemberImages &images, QWidget *parent)
    : KeyedTreeWidget(images.treeDragIcon(), parent),
      m_images(images),
      m_closedIcon(images.icon(MemberImages::CloseGroup))
{
    // The column's width is set here (fitLabelColumn), and a deep node's
    // label is reached by scrolling across, pixel by pixel.
    header()->setStretchLastSection(false);
    setHorizontalScrollMode(ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        fitLabelColumn();
        updateGeometries();
    });
    // Selection follows a click only after the current item has moved, so the
    // images follow the selection itself.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection &selected, const QItemSelection &deselected) {
                for (const QItemSelection *change : {&deselected, &selected})
                    for (const QModelIndex &index : change->indexes())
                        if (QTreeWidgetItem *changed = itemFromIndex(index))
                            refreshImage(changed);
            });
    connect(this, &QTreeView::expanded, this, [this](const QModelIndex &index) {
        // Whatever expanded it (a key, the mouse, a command), no node below
        // the deepest level stays expanded.
        if (QTreeWidgetItem *node = itemFromIndex(index); node && liesBelowDeepestExpandedLevel(node))
            collapse(index);
    });
    connect(this, &QTreeWidget::itemExpanded, this, &GroupTreeWidget::refreshImage);
    connect(this, &QTreeWidget::itemCollapsed, this, &GroupTreeWidget::refreshImage);
}

GroupTreeWidget::~GroupTreeWidget()
{
    // The images may be gone already: no refresh while the nodes go.
    disconnect(selectionModel(), nullptr, this, nullptr);
    disconnect(this, nullptr, this, nullptr);
    clear();
}

void GroupTreeWidget::clear()
{
    while (topLevelItemCount() > 0)
        deleteNode(takeTopLevelItem(topLevelItemCount() - 1));
    QTreeWidget::clear();
}

void GroupTreeWidget::deleteNode(QTreeWidgetItem *node)
{
    if (!node)
        return;
    // Out of the view first, so taking the subtree apart sends no model signals.
    if (QTreeWidgetItem *parent = node->parent())
        parent->removeChild(node);
    else if (QTreeWidget *tree = node->treeWidget())
        tree->takeTopLevelItem(tree->indexOfTopLevelItem(node));
    // Every node, each level after the one above it. Going back from the
    // deepest, each node's children are leaves by the time it is reached;
    // taking them from it walks only them (taking a whole subtree at once
    // would walk it again at every level).
    QList<QTreeWidgetItem *> nodes{node};
    for (qsizetype i = 0; i < nodes.size(); ++i)
        for (int child = 0; child < nodes.at(i)->childCount(); ++child)
            nodes.append(nodes.at(i)->child(child));
    for (qsizetype i = nodes.size() - 1; i >= 0; --i)
        qDeleteAll(nodes.at(i)->takeChildren());
    delete node;
}

void GroupTreeWidget::addTree(const QList<GroupOutline> &groups)
{
    if (groups.isEmpty())
        return;
    // The whole tree is put together before it joins the view, so the view
    // takes it in once.
    QTreeWidgetItem *root = node(keys::RootGroupKey) ? nullptr : makeNode(keys::RootGroupKey, keys::RootGroupName);
    addNodesBelow(root, groups);
    if (root)
        addTopLevelItem(root);
}

void GroupTreeWidget::addGroupNodes(const QList<GroupOutline> &groups)
{
    addNodesBelow(nullptr, groups);
}

// Adds the groups below the nodes already in the tree, skipping groups that
// are there and groups whose parent is missing, as AddNode does, but finding
// the nodes through one index instead of a search per node.
void GroupTreeWidget::addNodesBelow(QTreeWidgetItem *detachedRoot, const QList<GroupOutline> &groups)
{
    QHash<int, QTreeWidgetItem *> nodes;
    nodes.reserve(groups.size() + 1);
    for (QTreeWidgetItemIterator it(this); *it; ++it)
        nodes.insert((*it)->type() == KeyedItem::Type ? static_cast<const KeyedItem *>(*it)->id()
                                                      : keys::idOfKey(keyOf(*it)),
                     *it);
    if (detachedRoot)
        nodes.insert(keys::RootGroupID, detachedRoot);
    for (const GroupOutline &group : groups) {
        if (nodes.contains(group.id))
            continue;
        QTreeWidgetItem *parent = nodes.value(group.parentId);
        if (!parent)
            continue;
        QTreeWidgetItem *added = makeNode(group.id, group.name);
        parent->addChild(added);
        nodes.insert(group.id, added);
    }
}

QTreeWidgetItem *GroupTreeWidget::makeNode(const QString &key, const QString &text) const
{
    return makeNode(keys::idOfKey(key), text);
}

QTreeWidgetItem *GroupTreeWidget::makeNode(int groupId, const QString &text) const
{
    return new KeyedItem(groupId, keys::GroupSuffix, m_closedIcon, text);
}

QTreeWidgetItem *GroupTreeWidget::node(const QString &key) const
{
    const KeyMatcher wanted(key);
    for (QTreeWidgetItemIterator it(const_cast<GroupTreeWidget *>(this)); *it; ++it)
        if (wanted.matches(*it))
            return *it;
    return nullptr;
}

QString GroupTreeWidget::fullPath(const QTreeWidgetItem *node)
{
    QStringList texts;
    for (; node; node = node->parent())
        texts.prepend(node->text(0));
    return texts.join(frmMainTexts::PathSeparator);
}

void GroupTreeWidget::setSelectedImage(QTreeWidgetItem *node, const QString &imageKey)
{
    node->setData(0, SelectedImageRole, imageKey);
    refreshImage(node);
}

void GroupTreeWidget::setExpandedImage(QTreeWidgetItem *node, const QString &imageKey)
{
    node->setData(0, ExpandedImageRole, imageKey);
    refreshImage(node);
}

void GroupTreeWidget::setExpandedImageOfAll(const QString &imageKey)
{
    for (QTreeWidgetItemIterator it(this); *it; ++it)
        if ((*it)->data(0, ExpandedImageRole).toString() != imageKey)
            setExpandedImage(*it, imageKey);
}

QString GroupTreeWidget::shownImage(const QTreeWidgetItem *node)
{
    return imageOf(node, ShownImageRole);
}

QString GroupTreeWidget::imageOf(const QTreeWidgetItem *node, int role)
{
    const QString image = node->data(0, role).toString();
    return image.isEmpty() ? MemberImages::CloseGroup : image;
}

void GroupTreeWidget::refreshImage(QTreeWidgetItem *node)
{
    QString shown = imageOf(node, ImageRole);
    const QString selected = node->data(0, SelectedImageRole).toString();
    const QString expanded = node->data(0, ExpandedImageRole).toString();
    if (node->isSelected()) {
        if (!selected.isEmpty())
            shown = selected;
    } else if (node->isExpanded() && !expanded.isEmpty()) {
        shown = expanded;
    }
    if (shown == shownImage(node))
        return;
    node->setData(0, ShownImageRole, shown);
    node->setIcon(0, m_images.icon(shown));
}

int GroupTreeWidget::depthOf(const QTreeWidgetItem *node)
{
    int depth = 0;
    for (const QTreeWidgetItem *up = node->parent(); up; up = up->parent())
        ++depth;
    return depth;
}

// Counts no further than it must: a node may lie 100,000 levels deep, and
// showing it expands every node above it.
bool GroupTreeWidget::liesBelowDeepestExpandedLevel(const QTreeWidgetItem *node)
{
    int depth = 0;
    for (const QTreeWidgetItem *up = node->parent(); up; up = up->parent())
        if (++depth > MaxExpandedDepth)
            return true;
    return false;
}

void GroupTreeWidget::expandBelow(QTreeWidgetItem *node)
{
    if (!node)
        return;
    // One layout after all the expanding, as the toolkit's own "*" does.
    scheduleDelayedItemsLayout();
    QList<std::pair<QTreeWidgetItem *, int>> pending{{node, depthOf(node)}};
    while (!pending.isEmpty()) {
        const auto [expanding, depth] = pending.takeLast();
        if (depth > MaxExpandedDepth || expanding->childCount() == 0)
            continue;
        expanding->setExpanded(true);
        for (int child = 0; child < expanding->childCount(); ++child)
            pending.append({expanding->child(child), depth + 1});
    }
}

QRect GroupTreeWidget::labelRect(const QModelIndex &index) const
{
    // The cell's left edge lies past the node's indentation; its width is
    // what is left of the column, the label's is what the label needs.
    const QRect cell = visualRect(index);
    if (!index.isValid() || cell.height() <= 0)
        return {};
    return QRect(cell.left(), cell.top(), sizeHintForIndex(index).width(), cell.height());
}

int GroupTreeWidget::labelEnd(const QModelIndex &index) const
{
    const QRect label = labelRect(index);
    return label.isNull() ? 0 : label.right() + 1 - columnViewportPosition(0);
}

void GroupTreeWidget::fitLabelColumn()
{
    if (m_fittingColumn || columnCount() == 0)
        return;
    const QScopedValueRollback fitting(m_fittingColumn, true);
    int wanted = std::max(viewport()->width(), labelEnd(currentIndex()));
    const int bottom = viewport()->height();
    for (QModelIndex shown = indexAt(QPoint(0, 0)); shown.isValid() && visualRect(shown).top() < bottom;
         shown = indexBelow(shown))
        wanted = std::max(wanted, labelEnd(shown));
    if (columnWidth(0) != wanted)
        setColumnWidth(0, wanted);
}

void GroupTreeWidget::updateGeometries()
{
    // The column first: the scroll bars' ranges follow from its width.
    fitLabelColumn();
    KeyedTreeWidget::updateGeometries();
}

void GroupTreeWidget::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    // Before the toolkit selects the new current node: it selects the node
    // found at the middle of the node's cell, and a cell past the column's
    // end finds none, which would leave no node current or selected.
    fitLabelColumn();
    updateGeometries();
    KeyedTreeWidget::currentChanged(current, previous);
}

void GroupTreeWidget::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    // The toolkit scrolls across to the column's left end, as the column is
    // wider than the viewport; the node's label decides here instead.
    QScrollBar *across = horizontalScrollBar();
    const int acrossBefore = across->value();
    KeyedTreeWidget::scrollTo(index, hint);
    across->setValue(acrossBefore);
    fitLabelColumn();
    updateGeometries();
    const QRect label = labelRect(index);
    if (label.isNull())
        return;
    const int width = viewport()->width();
    int left = label.left() - indentation();
    if (label.right() - left >= width)
        left = label.left();
    int shift = 0;
    if (label.right() - left >= width || left < 0)
        shift = left;
    else if (label.right() >= width)
        shift = label.right() + 1 - width;
    if (shift != 0)
        across->setValue(across->value() + shift);
}

void GroupTreeWidget::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Asterisk) {
        expandBelow(currentItem());
        event->accept();
        return;
    }
    QTreeWidgetItem *before = currentItem();
    QTreeWidget::keyPressEvent(event);
    // Right on a node without children scrolls across by a step; the
    // current node's label stays in view all the same.
    if (currentIndex().isValid())
        scrollTo(currentIndex());
    if (currentItem() && currentItem() != before)
        Q_EMIT nodeChosenByKey(currentItem());
}

namespace {

bool isLeftButtonEvent(const QMouseEvent &event)
{
    return event.button() == Qt::LeftButton;
}

} // namespace

void GroupTreeWidget::mousePressEvent(QMouseEvent *event)
{
    if (!isLeftButtonEvent(*event))
        return;
    forgetPress();
    const QPoint at = event->position().toPoint();
    QTreeWidgetItem *pressed = itemAt(at);
    // The toolkit would take the current node and its selection away.
    if (!pressed) {
        event->accept();
        return;
    }
    // Left of the label lie the node's button, which expands it at once, and
    // its indentation, which the base class handles as well.
    if (at.x() < visualItemRect(pressed).left()) {
        QTreeWidget::mousePressEvent(event);
        return;
    }
    m_pressedIndex = QPersistentModelIndex(indexFromItem(pressed));
    m_pendingPress.reset(event->clone());
}

void GroupTreeWidget::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The second press of a double click chose nothing of its own.
    forgetPress();
    if (isLeftButtonEvent(*event))
        QTreeWidget::mouseDoubleClickEvent(event);
}

void GroupTreeWidget::mouseMoveEvent(QMouseEvent *event)
{
    if (m_pendingPress) {
        if (!(event->buttons() & Qt::LeftButton)) {
            forgetPress();
        } else if ((event->position() - m_pendingPress->position()).manhattanLength()
                   >= QApplication::startDragDistance()) {
            startDrag(model()->supportedDragActions());
            forgetPress();
        }
        return;
    }
    if (event->buttons() == Qt::NoButton || (event->buttons() & Qt::LeftButton))
        QTreeWidget::mouseMoveEvent(event);
}

void GroupTreeWidget::mouseReleaseEvent(QMouseEvent *event)
{
    if (!isLeftButtonEvent(*event))
        return;
    if (!m_pendingPress) {
        QTreeWidget::mouseReleaseEvent(event);
        return;
    }
    // A click: the press happens now, followed by its release, so the base
    // class chooses the node, tells of the click and starts a label edit on
    // a node that was chosen already.
    const std::unique_ptr<QMouseEvent> press = std::move(m_pendingPress);
    const bool onPressedNode = m_pressedIndex.isValid() && indexAt(event->position().toPoint()) == m_pressedIndex;
    forgetPress();
    if (!onPressedNode)
        return;
    QTreeWidget::mousePressEvent(press.get());
    QTreeWidget::mouseReleaseEvent(event);
}

void GroupTreeWidget::forgetPress()
{
    m_pendingPress.reset();
    m_pressedIndex = QPersistentModelIndex();
}

QList<QTreeWidgetItem *> GroupTreeWidget::draggedItems() const
{
    if (QTreeWidgetItem *pressed = m_pressedIndex.isValid() ? itemFromIndex(m_pressedIndex) : nullptr)
        return {pressed};
    return KeyedTreeWidget::draggedItems();
}

} // namespace vorla
