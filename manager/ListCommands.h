#pragma once

class MainWindowContext;

// The commands of the member list's pop-up menu "ﾘｽﾄ操作": new member, new
// group, sorting, deleting and properties. The main window hands every click
// of mnuOpListItem and mnuSubSort here with the item's index.
class ListCommands {
public:
    explicit ListCommands(MainWindowContext &main) : m_main(main) {}

    void mnuOpListItem_Click(int index);
    void mnuSubSort_Click(int index);

private:
    MainWindowContext &m_main;
};
