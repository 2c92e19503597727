#pragma once

#include <QList>
#include <QString>

class QWidget;

namespace vorla {
class UndoHistory;
}

namespace vorla {

// One item of the member list as the commands see it, in list order.
struct ListItemInfo {
    QString key;  // group key or member key
    QString text; // the item's name
    bool selected = false;
};

// What the manager's dialogs and tool windows need of the main window: the
// group tree, the member list and the current group. frmMain implements it;
// tests of a dialog may hand in a stand-in.
class MainWindowContext {
public:
    virtual ~MainWindowContext() = default;

    // The tree's selected node: its group key ("0G" for the root) and its full
    // path, the node texts from "ﾏｲﾌﾞｯｸ" down joined by "\". Empty when the
    // tree has no selected node.
    virtual QString selectedNodeKey() const = 0;
    virtual QString selectedNodePath() const = 0;
    // Full path of the node with that group key; empty when it is not in the tree.
    virtual QString nodePath(const QString &groupKey) const = 0;
    virtual bool hasNode(const QString &groupKey) const = 0;

    // Adds a node as the last child of filterKey; does nothing when the parent
    // is missing or the key is already there.
    virtual void AddNode(const QString &filterKey, const QString &memberKey, const QString &name) = 0;
    // Removes the node and everything below it; nothing when it is missing.
    virtual void removeNode(const QString &groupKey) = 0;
    virtual void setNodeText(const QString &groupKey, const QString &text) = 0;

    // Refills the list with one group's contents; lvwParentID follows a
    // complete fill.
    virtual void CreateMemberList(int filterId) = 0;
    virtual int lvwParentID() const = 0;
    // The key of the list's selected (current) item; empty when none.
    virtual QString selectedListKey() const = 0;
    virtual QList<ListItemInfo> listItems() const = 0;
    // Makes the item with that key the list's selected (current) item.
    virtual void selectListItem(const QString &key) = 0;

    // Owner of the dialogs and message boxes that a command opens.
    virtual QWidget *dialogParent() = 0;

    // Where the commands keep their steps for the Edit menu; none in a
    // stand-in.
    virtual UndoHistory *undoHistory() { return nullptr; }
};

} // namespace vorla
