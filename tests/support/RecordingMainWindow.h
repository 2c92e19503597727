#pragma once

#include "manager/windows/MainWindowContext.h"

#include <QMap>
#include <QStringList>
#include <QWidget>

#include <functional>

namespace vorla {

// Stands in for frmMain in tests of the tools (fills are recorded, not made): a tree of node keys and texts,
// a record of list fills, and a plain widget as the owner of the windows.
class RecordingMainWindow final : public MainWindowContext {
public:
    RecordingMainWindow()
    {
        widget.setObjectName(QStringLiteral("frmMain"));
        widget.setGeometry(100, 100, 800, 600);
        nodes.insert(QStringLiteral("0G"), Node{QString(), QStringLiteral("ﾏｲﾌﾞｯｸ")});
    }

    struct Node {
        QString parentKey;
        QString text;
    };

    QString selectedNodeKey() const override { return selectedKey; }
    QString selectedNodePath() const override { return nodePath(selectedKey); }
    QString nodePath(const QString &groupKey) const override
    {
        if (!nodes.contains(groupKey))
            return QString();
        const Node node = nodes.value(groupKey);
        if (node.parentKey.isEmpty())
            return node.text;
        return nodePath(node.parentKey) + QStringLiteral("\\") + node.text;
    }
    bool hasNode(const QString &groupKey) const override { return nodes.contains(groupKey); }

    void AddNode(const QString &filterKey, const QString &memberKey, const QString &name) override
    {
        addedNodes << filterKey + QStringLiteral(">") + memberKey + QStringLiteral(":") + name;
        if (!nodes.contains(filterKey) || nodes.contains(memberKey))
            return;
        nodes.insert(memberKey, Node{filterKey, name});
    }
    void removeNode(const QString &groupKey) override { nodes.remove(groupKey); }
    void setNodeText(const QString &groupKey, const QString &text) override
    {
        if (nodes.contains(groupKey))
            nodes[groupKey].text = text;
    }

    void CreateMemberList(int filterId) override
    {
        memberListFills << filterId;
        parentId = filterId;
        if (onCreateMemberList)
            onCreateMemberList();
    }
    int lvwParentID() const override { return parentId; }
    QString selectedListKey() const override { return QString(); }
    QList<ListItemInfo> listItems() const override { return {}; }
    void selectListItem(const QString &) override {}

    QWidget *dialogParent() override { return &widget; }

    QWidget widget;
    QMap<QString, Node> nodes;
    QStringList addedNodes;
    QList<int> memberListFills;
    QString selectedKey = QStringLiteral("0G");
    int parentId = 0;
    std::function<void()> onCreateMemberList;
};

} // namespace vorla
