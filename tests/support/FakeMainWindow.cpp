#include "tests/support/FakeMainWindow.h"

#include "common/core/DirectoryStore.h"
#include "common/core/Keys.h"
#include "common/core/Program.h"

namespace vorla {

namespace {

// One field of every row, in order.
template <typename Row>
QStringList fieldOf(const QList<Row> &rows, QString Row::*field)
{
    QStringList values;
    for (const Row &row : rows)
        values << row.*field;
    return values;
}

} // namespace

FakeMainWindow::FakeMainWindow()
{
    widget.setObjectName(QStringLiteral("frmMain"));
    widget.setGeometry(100, 100, 800, 600);
    m_nodes.append({keys::RootGroupKey, keys::RootGroupName, QString()});
    m_selectedNode = keys::RootGroupKey;
}

void FakeMainWindow::buildTreeFromStore()
{
    m_nodes = {{keys::RootGroupKey, keys::RootGroupName, QString()}};
    DirectoryStore store(program().databasePath);
    QList<int> pending = {keys::RootGroupID};
    while (!pending.isEmpty()) {
        const int parent = pending.takeFirst();
        for (const GroupRecord &group : store.groupsUnder(parent)) {
            m_nodes.append({keys::groupKey(group.id), group.name, keys::groupKey(parent)});
            pending.append(group.id);
        }
    }
}

void FakeMainWindow::clickNode(const QString &groupKey)
{
    m_selectedNode = groupKey;
    CreateMemberList(keys::idOfKey(groupKey));
}

void FakeMainWindow::openAt(const QString &groupKey)
{
    buildTreeFromStore();
    clickNode(groupKey);
}

void FakeMainWindow::clearRecords()
{
    addedNodes.clear();
    memberListFills.clear();
}

void FakeMainWindow::selectItems(const QStringList &keys)
{
    for (ListItemInfo &item : m_items)
        item.selected = keys.contains(item.key);
    m_currentItem = keys.value(0);
}

QStringList FakeMainWindow::nodeKeys() const
{
    return fieldOf(m_nodes, &Node::key);
}

QString FakeMainWindow::nodeText(const QString &groupKey) const
{
    const int index = indexOf(groupKey);
    return index < 0 ? QString() : m_nodes.at(index).text;
}

QString FakeMainWindow::nodeParent(const QString &groupKey) const
{
    const int index = indexOf(groupKey);
    return index < 0 ? QString() : m_nodes.at(index).parentKey;
}

QStringList FakeMainWindow::listKeys() const
{
    return fieldOf(m_items, &ListItemInfo::key);
}

QStringList FakeMainWindow::listTexts() const
{
    return fieldOf(m_items, &ListItemInfo::text);
}

int FakeMainWindow::indexOf(const QString &groupKey) const
{
    for (int index = 0; index < m_nodes.size(); ++index)
        if (m_nodes.at(index).key == groupKey)
            return index;
    return -1;
}

QString FakeMainWindow::nodePath(const QString &groupKey) const
{
    QStringList texts;
    for (int index = indexOf(groupKey); index >= 0; index = indexOf(m_nodes.at(index).parentKey))
        texts.prepend(m_nodes.at(index).text);
    return texts.join(u'\\');
}

bool FakeMainWindow::hasNode(const QString &groupKey) const
{
    return indexOf(groupKey) >= 0;
}

void FakeMainWindow::AddNode(const QString &filterKey, const QString &memberKey, const QString &name)
{
    addedNodes << filterKey + u'>' + memberKey + u':' + name;
    if (!hasNode(filterKey) || hasNode(memberKey))
        return;
    m_nodes.append({memberKey, name, filterKey});
}

void FakeMainWindow::removeNode(const QString &groupKey)
{
    if (!hasNode(groupKey))
        return;
    QStringList doomed = {groupKey};
    for (bool grew = true; grew;) {
        grew = false;
        for (const Node &node : m_nodes)
            if (doomed.contains(node.parentKey) && !doomed.contains(node.key)) {
                doomed << node.key;
                grew = true;
            }
    }
    m_nodes.removeIf([&doomed](const Node &node) { return doomed.contains(node.key); });
    if (doomed.contains(m_selectedNode))
        m_selectedNode = keys::RootGroupKey;
}

void FakeMainWindow::setNodeText(const QString &groupKey, const QString &text)
{
    const int index = indexOf(groupKey);
    if (index >= 0)
        m_nodes[index].text = text;
}

void FakeMainWindow::CreateMemberList(int filterId)
{
    memberListFills << filterId;
    if (onCreateMemberList)
        onCreateMemberList();
    m_items.clear();
    m_currentItem.clear();
    try {
        DirectoryStore store(program().databasePath);
        for (const MemberRecord &member : store.membersUnder(filterId))
            m_items.append({keys::memberKey(member.id), member.name, false});
        for (const GroupRecord &group : store.groupsUnder(filterId))
            m_items.append({keys::groupKey(group.id), group.name, false});
    } catch (const DatabaseError &) {
        return;
    }
    m_parentId = filterId;
}

} // namespace vorla
