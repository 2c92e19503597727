#pragma once

#include "manager/windows/MainWindowContext.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

namespace vorla {

// A stand-in for frmMain: a tree of nodes (key, text, parent) and a list
// filled from the directory at program().databasePath, without widgets.
class FakeMainWindow final : public MainWindowContext {
public:
    struct Node {
        QString key;
        QString text;
        QString parentKey;
    };

    // Starts with the root node "ﾏｲﾌﾞｯｸ" selected and an empty list.
    FakeMainWindow();

    // Builds the tree of every group reachable from the root.
    void buildTreeFromStore();
    // Selects a tree node and fills the list with its group, as a node click does.
    void clickNode(const QString &groupKey);
    // Selects the list items with these keys (the first becomes the current item).
    void selectItems(const QStringList &keys);

    QStringList nodeKeys() const;
    QString nodeText(const QString &groupKey) const;
    QString nodeParent(const QString &groupKey) const;
    QStringList listKeys() const;
    QStringList listTexts() const;

    QString selectedNodeKey() const override { return m_selectedNode; }
    QString selectedNodePath() const override { return nodePath(m_selectedNode); }
    QString nodePath(const QString &groupKey) const override;
    bool hasNode(const QString &groupKey) const override;
    void AddNode(const QString &filterKey, const QString &memberKey, const QString &name) override;
    void removeNode(const QString &groupKey) override;
    void setNodeText(const QString &groupKey, const QString &text) override;
    void CreateMemberList(int filterId) override;
    int lvwParentID() const override { return m_parentId; }
    QString selectedListKey() const override { return m_currentItem; }
    QList<ListItemInfo> listItems() const override { return m_items; }
    void selectListItem(const QString &key) override { m_currentItem = key; }
    QWidget *dialogParent() override { return &m_window; }

    // What the commands did, in order.
    QStringList addedNodes;
    int fillCount = 0;

private:
    int indexOf(const QString &groupKey) const;

    QList<Node> m_nodes;
    QString m_selectedNode;
    QList<ListItemInfo> m_items;
    QString m_currentItem;
    int m_parentId = 0;
    QWidget m_window;
};

} // namespace vorla
