#pragma once

#include "manager/windows/MainWindowContext.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

namespace vorla {

// A stand-in for frmMain: a tree of nodes (key, text, parent) and a list
// filled from the directory at program().databasePath, without the window's
// widgets; it records what the commands asked of it.
class FakeMainWindow final : public MainWindowContext {
public:
    struct Node {
        QString key;
        QString text;
        QString parentKey;
    };

    // Starts with the root node "ﾏｲﾌﾞｯｸ" selected, an empty list and lvwParentID 0.
    FakeMainWindow();

    // Builds the tree of every group reachable from the root.
    void buildTreeFromStore();
    // Selects a tree node and fills the list with its group, as a node click does.
    void clickNode(const QString &groupKey);
    // The window as after opening the database and clicking that group's node.
    void openAt(const QString &groupKey);
    // Selects the list items with these keys (the first becomes the current item).
    void selectItems(const QStringList &keys);
    // Forgets the calls recorded so far, so that a test sees only its command's.
    void clearRecords();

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
    QWidget *dialogParent() override { return &widget; }

    // What the commands did, in order: every AddNode call as
    // "parentKey>key:name", also those that added nothing, and the group of
    // every list fill, also those that failed.
    QStringList addedNodes;
    QList<int> memberListFills;
    // Runs at the start of every CreateMemberList, while the command that
    // asked for the fill is still under way.
    std::function<void()> onCreateMemberList;
    // The owner of the dialogs, named and placed as the main window is.
    QWidget widget;

private:
    int indexOf(const QString &groupKey) const;

    QList<Node> m_nodes;
    QString m_selectedNode;
    QList<ListItemInfo> m_items;
    QString m_currentItem;
    int m_parentId = 0;
};

} // namespace vorla
