#pragma once

#include <QList>
#include <QString>

namespace vorla {

class MainWindowContext;
class frmSort;
struct ListItemInfo;

// The commands of the member list's pop-up menu "ﾘｽﾄ操作": new member, new
// group, sorting, deleting and properties. The main window hands every click
// of mnuOpListItem and mnuSubSort here with the item's index.
class ListCommands {
public:
    explicit ListCommands(MainWindowContext &main) : m_main(main) {}

    void mnuOpListItem_Click(int index);
    void mnuSubSort_Click(int index);

    // Deletes one list item, a member or a group with everything below it,
    // after the user confirmed it; a deleted group's node leaves the tree.
    // A database failure shows the database error message and deletes
    // nothing of the item.
    void DeleteListItem(const QString &key, const QString &name);

    // The open sort dialog of this main window, or null.
    frmSort *openSortDialog() const;

private:
    // One selected item is deleted with its own question; more than one
    // with one question for all, in one transaction: all of them or none.
    void deleteSelectedItems();
    void deleteItemsAtOnce(const QList<ListItemInfo> &items);
    void showProperties();

    MainWindowContext &m_main;
};

} // namespace vorla
