// The group tree of the main window: building it, single nodes, node clicks.
#include "manager/windows/frmMain.h"

#include "common/core/DirectoryStore.h"
#include "common/core/Keys.h"
#include "common/core/Program.h"
#include "manager/logic/GroupTreeOrder.h"
#include "manager/windows/GroupTree.h"
#include "manager/windows/MemberList.h"

namespace vorla {

namespace {

// The connection closes before the tree is built.
QList<GroupOutline> readGroupOutlines()
{
    DirectoryStore store(program().databasePath, DirectoryStore::Access::ReadOnly);
    return store.groupOutlines();
}

} // namespace

void frmMain::CreateList()
{
    tvwGroup->addTree(groupTreeOrder(readGroupOutlines(), keys::RootGroupID));
}

void frmMain::AddChildNodes(const QString &key)
{
    tvwGroup->addGroupNodes(groupTreeOrder(readGroupOutlines(), keys::idOfKey(key)));
}

void frmMain::AddNode(const QString &filterKey, const QString &memberKey, const QString &name)
{
    QTreeWidgetItem *parent = tvwGroup->node(filterKey);
    if (!parent || tvwGroup->node(memberKey))
        return;
    parent->addChild(tvwGroup->makeNode(memberKey, name));
}

void frmMain::removeNode(const QString &groupKey)
{
    GroupTreeWidget::deleteNode(tvwGroup->node(groupKey));
}

void frmMain::setNodeText(const QString &groupKey, const QString &text)
{
    if (QTreeWidgetItem *node = tvwGroup->node(groupKey))
        node->setText(0, text);
}

QString frmMain::selectedNodeKey() const
{
    return GroupTreeWidget::keyOf(tvwGroup->currentItem());
}

QString frmMain::selectedNodePath() const
{
    const QTreeWidgetItem *node = tvwGroup->currentItem();
    return node ? GroupTreeWidget::fullPath(node) : QString();
}

QString frmMain::nodePath(const QString &groupKey) const
{
    const QTreeWidgetItem *node = tvwGroup->node(groupKey);
    return node ? GroupTreeWidget::fullPath(node) : QString();
}

bool frmMain::hasNode(const QString &groupKey) const
{
    return tvwGroup->node(groupKey) != nullptr;
}

void frmMain::tvwGroup_NodeClick(QTreeWidgetItem *clicked)
{
    Q_UNUSED(clicked);
    QTreeWidgetItem *node = tvwGroup->currentItem();
    if (!node)
        return;
    const int groupId = keys::idOfKey(GroupTreeWidget::keyOf(node));
    CreateMemberList(groupId);
    // A failed fill took the selection back to the group the list still
    // counts as shown.
    if (m_lvwParentID != groupId)
        return;
    tvwGroup->setSelectedImage(node, MemberImages::OpenGroup);
    tvwGroup->setExpandedImageOfAll(MemberImages::CloseGroup);
    tvwGroup->setExpandedImage(node, MemberImages::OpenGroup);
    setCaptionPath(GroupTreeWidget::fullPath(node));
}

} // namespace vorla
