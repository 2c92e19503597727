// The group tree of the main window: building it, single nodes, node clicks.
#include "frmMain.h"

#include "DirectoryStore.h"
#include "GroupTree.h"
#include "Keys.h"
#include "MemberList.h"
#include "Program.h"

#include <QHash>
#include <QTreeWidgetItemIterator>

#include <exception>

namespace {

// Adds the groups below the nodes already in the tree, skipping groups that
// are there and groups whose parent is missing, as AddNode does, but finding
// the nodes through one index instead of a search per node.
void addGroupNodes(GroupTreeWidget &tree, QTreeWidgetItem *detachedRoot, const QList<GroupNode> &groups)
{
    QHash<int, QTreeWidgetItem *> nodes;
    for (QTreeWidgetItemIterator it(&tree); *it; ++it)
        nodes.insert(keys::idOfKey(GroupTreeWidget::keyOf(*it)), *it);
    if (detachedRoot)
        nodes.insert(keys::RootGroupID, detachedRoot);
    for (const GroupNode &group : groups) {
        if (nodes.contains(group.id))
            continue;
        QTreeWidgetItem *parent = nodes.value(group.parentId);
        if (!parent)
            continue;
        QTreeWidgetItem *node = tree.makeNode(keys::groupKey(group.id), group.name);
        parent->addChild(node);
        nodes.insert(group.id, node);
    }
}

} // namespace

void frmMain::CreateList()
{
    QList<GroupNode> groups;
    {
        DirectoryStore store(program().databasePath);
        groups = groupTreeOrder(readGroupNodes(store), keys::RootGroupID);
    }
    if (groups.isEmpty())
        return;
    // The whole tree is put together before it joins the view, so the view
    // takes it in once.
    QTreeWidgetItem *root = hasNode(keys::RootGroupKey) ? nullptr
                                                        : m_tvwGroup->makeNode(keys::RootGroupKey, keys::RootGroupName);
    addGroupNodes(*m_tvwGroup, root, groups);
    if (root)
        m_tvwGroup->addTopLevelItem(root);
}

void frmMain::AddChildNodes(const QString &key)
{
    QList<GroupNode> groups;
    {
        DirectoryStore store(program().databasePath);
        groups = groupTreeOrder(readGroupNodes(store), keys::idOfKey(key));
    }
    addGroupNodes(*m_tvwGroup, nullptr, groups);
}

void frmMain::AddNode(const QString &filterKey, const QString &memberKey, const QString &name)
{
    QTreeWidgetItem *parent = m_tvwGroup->node(filterKey);
    if (!parent || m_tvwGroup->node(memberKey))
        return;
    parent->addChild(m_tvwGroup->makeNode(memberKey, name));
}

void frmMain::removeNode(const QString &groupKey)
{
    delete m_tvwGroup->node(groupKey);
}

void frmMain::setNodeText(const QString &groupKey, const QString &text)
{
    if (QTreeWidgetItem *node = m_tvwGroup->node(groupKey))
        node->setText(0, text);
}

QString frmMain::selectedNodeKey() const
{
    return GroupTreeWidget::keyOf(m_tvwGroup->currentItem());
}

QString frmMain::selectedNodePath() const
{
    const QTreeWidgetItem *node = m_tvwGroup->currentItem();
    return node ? GroupTreeWidget::fullPath(node) : QString();
}

QString frmMain::nodePath(const QString &groupKey) const
{
    const QTreeWidgetItem *node = m_tvwGroup->node(groupKey);
    return node ? GroupTreeWidget::fullPath(node) : QString();
}

bool frmMain::hasNode(const QString &groupKey) const
{
    return m_tvwGroup->node(groupKey) != nullptr;
}

void frmMain::tvwGroup_NodeClick(QTreeWidgetItem *clicked)
{
    Q_UNUSED(clicked);
    QTreeWidgetItem *node = m_tvwGroup->currentItem();
    if (!node)
        return;
    CreateMemberList(keys::idOfKey(GroupTreeWidget::keyOf(node)));
    m_tvwGroup->setSelectedImage(node, MemberImages::OpenGroup);
    m_tvwGroup->setExpandedImageOfAll(MemberImages::CloseGroup);
    m_tvwGroup->setExpandedImage(node, MemberImages::OpenGroup);
    setCaptionPath(GroupTreeWidget::fullPath(node));
}
