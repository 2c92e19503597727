#pragma once

#include "manager/windows/KeyedTreeWidget.h"

#include "common/core/Records.h"

#include <QList>
#include <QPersistentModelIndex>
#include <QPoint>
#include <QRect>
#include <QString>

#include <memory>

class QMouseEvent;

namespace vorla {

class MemberImages;

// The tree tvwGroup. Each node keeps its group key in Qt::UserRole of column
// 0 (KeyRole) and its three image keys (image, selected image, expanded
// image) in the roles below; an unset image is "closegroup". The icon shown
// follows the node's state: while selected, the selected image (the image
// when that is unset); otherwise, while expanded, the expanded image (when
// set); else the image.
class GroupTreeWidget : public KeyedTreeWidget {
    Q_OBJECT

public:
    static constexpr int ImageRole = Qt::UserRole + 1;
    static constexpr int SelectedImageRole = Qt::UserRole + 2;
    static constexpr int ExpandedImageRole = Qt::UserRole + 3;
    // The key of the image the node shows now; unset while "closegroup".
    static constexpr int ShownImageRole = Qt::UserRole + 4;

    // The deepest level, counted from the root's 0, at which a node may be
    // expanded. The toolkit lays expanded levels out by recursion, one call
    // per level, so a chain expanded far deeper would overflow the stack.
    static constexpr int MaxExpandedDepth = 1000;

    GroupTreeWidget(const MemberImages &images, QWidget *parent = nullptr);
    ~GroupTreeWidget() override;

    // QTreeWidgetItem deletes its children recursively, one stack frame per
    // level, and a chain of groups may nest far deeper than the stack allows.
    // These take the nodes apart level by level before deleting them.
    // Removes every node (hides QTreeWidget::clear).
    void clear();
    // Deletes the node with everything below it; nullptr is ignored.
    static void deleteNode(QTreeWidgetItem *node);

    // The nodes of frmMain::CreateList, from groups in groupTreeOrder from
    // the root: nothing when groups is empty.
    void addTree(const QList<GroupOutline> &groups);
    // The nodes of frmMain::AddChildNodes, from groups in groupTreeOrder from
    // the group of a node in the tree.
    void addGroupNodes(const QList<GroupOutline> &groups);

    // A detached node with the image "closegroup", its label editable.
    QTreeWidgetItem *makeNode(const QString &key, const QString &text) const;
    QTreeWidgetItem *makeNode(int groupId, const QString &text) const;
    // The node with that key; nullptr when it is not in the tree.
    QTreeWidgetItem *node(const QString &key) const;

    // The node's texts from the root down, joined by "\".
    static QString fullPath(const QTreeWidgetItem *node);

    void setSelectedImage(QTreeWidgetItem *node, const QString &imageKey);
    void setExpandedImage(QTreeWidgetItem *node, const QString &imageKey);
    // Sets the expanded image of every node, in tree order.
    void setExpandedImageOfAll(const QString &imageKey);
    static QString shownImage(const QTreeWidgetItem *node);

    // The node's level: 0 for a top-level node.
    static int depthOf(const QTreeWidgetItem *node);
    // Expands the node and every node below it down to MaxExpandedDepth, as
    // "*" does.
    void expandBelow(QTreeWidgetItem *node);

    // The part of the viewport where the node's picture and label are drawn;
    // empty when the node is not shown (an ancestor is collapsed).
    QRect labelRect(const QModelIndex &index) const;
    // Scrolls up or down as the toolkit does, and across so that the node's
    // label (with its button, when both fit) is in view.
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;

Q_SIGNALS:
    // The user moved the selection to another node with the keyboard.
    void nodeChosenByKey(QTreeWidgetItem *node);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void updateGeometries() override;
    // Only the left button chooses, drags and edits nodes; the others do
    // nothing here, so the tree never shows another group selected than the
    // one the list and the caption show. As in the Windows tree view, a press
    // on a node chooses it only when the button comes up without a drag: a
    // drag carries the pressed node and leaves the selection alone. A press
    // where no node is leaves the selection as it was.
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

    // The pressed node while its press waits for a release or a drag.
    QList<QTreeWidgetItem *> draggedItems() const override;

private:
    // The one column is as wide as the viewport, or as the labels of the
    // current node and of the nodes in view need, whichever is wider: the
    // toolkit draws a node only inside its column, and a node whose label
    // would begin past the column's end is neither drawn nor selectable.
    void fitLabelColumn();
    // Where the node's label ends, from the column's left edge.
    int labelEnd(const QModelIndex &index) const;
    int labelIndentation(const QModelIndex &index) const;
    void forgetPress();
    static bool liesBelowDeepestExpandedLevel(const QTreeWidgetItem *node);
    void addNodesBelow(QTreeWidgetItem *detachedRoot, const QList<GroupOutline> &groups);
    static QString imageOf(const QTreeWidgetItem *node, int role);
    void refreshImage(QTreeWidgetItem *node);

    const MemberImages &m_images;
    QIcon m_closedIcon;
    QPersistentModelIndex m_pressedIndex;
    std::unique_ptr<QMouseEvent> m_pendingPress;
    bool m_fittingColumn = false;
};

} // namespace vorla
