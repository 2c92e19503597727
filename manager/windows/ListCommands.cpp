#include "manager/windows/ListCommands.h"

#include "manager/undo/DirectorySteps.h"

#include "common/core/DirectoryStore.h"
#include "manager/logic/GroupDeletion.h"
#include "common/core/Keys.h"
#include "manager/windows/ListCommandsTexts.h"
#include "manager/windows/MainWindowContext.h"
#include "common/core/MessageService.h"
#include "common/core/Program.h"
#include "common/core/Schema.h"
#include "common/core/ShowDatabaseError.h"
#include "manager/logic/SortNumbers.h"
#include "manager/windows/frmPropaty.h"
#include "manager/windows/frmSort.h"

#include <QWidget>

namespace vorla {

namespace {

namespace text = ListCommandsTexts;

enum ListItem { NewMember = 0, NewGroup = 1, Delete = 20, Properties = 30 };
enum SortItem { SortMembers = 0, SortGroups = 1 };

} // namespace

void ListCommands::mnuOpListItem_Click(int index)
{
    switch (index) {
    case NewMember: {
        frmPropaty dialog(m_main);
        dialog.ShowNewMember();
        break;
    }
    case NewGroup: {
        frmPropaty dialog(m_main);
        dialog.ShowNewGroup();
        break;
    }
    case Delete:
        deleteSelectedItems();
        break;
    case Properties:
        showProperties();
        break;
    default:
        // 10 opens the sort submenu; 11 and 19 are hidden and do nothing.
        break;
    }
}

void ListCommands::showProperties()
{
    const QString key = m_main.selectedListKey();
    if (key.isEmpty())
        return;
    frmPropaty dialog(m_main);
    if (keys::isGroupKey(key))
        dialog.ShowGroupPropaty();
    else
        dialog.ShowMemberPropaty();
}

void ListCommands::deleteSelectedItems()
{
    QList<ListItemInfo> selected;
    for (const ListItemInfo &item : m_main.listItems())
        if (item.selected)
            selected << item;
    if (selected.size() == 1)
        DeleteListItem(selected.first().key, selected.first().text);
    else if (selected.size() > 1)
        deleteItemsAtOnce(selected);
    m_main.CreateMemberList(m_main.lvwParentID());
}

void ListCommands::deleteItemsAtOnce(const QList<ListItemInfo> &items)
{
    const MessageAnswer answer = showMessage(text::DeleteSelectedPrefix + QString::number(items.size())
                                                 + text::DeleteSelectedSuffix + LineSeparator + text::DeleteConfirm,
                                             text::DeleteSelectedTitle, MessageButtons::YesNo, MessageIcon::Question);
    if (answer == MessageAnswer::No)
        return;
    QStringList itemKeys;
    for (const ListItemInfo &item : items)
        itemKeys << item.key;
    try {
        DirectoryStore store(program().databasePath);
        deleteItemsStep(m_main.undoHistory(), store, itemKeys, m_main.lvwParentID());
    } catch (const DatabaseError &error) {
        ShowDatabaseError(error);
        return;
    }
    for (const QString &key : std::as_const(itemKeys))
        if (keys::isGroupKey(key) && keys::idOfKey(key) != keys::RootGroupID)
            m_main.removeNode(key);
}

void ListCommands::DeleteListItem(const QString &key, const QString &name)
{
    const bool group = keys::isGroupKey(key);
    const int id = keys::idOfKey(key);
    // The root has no record and its node is the whole tree.
    if (group && id == keys::RootGroupID)
        return;
    const MessageAnswer answer =
        showMessage((group ? text::DeleteGroupPrefix : text::DeleteMemberPrefix) + name + text::DeleteQuestion
                        + LineSeparator + text::DeleteConfirm,
                    group ? text::DeleteGroupTitle : text::DeleteMemberTitle, MessageButtons::YesNo,
                    MessageIcon::Question);
    if (answer == MessageAnswer::No)
        return;

    try {
        DirectoryStore store(program().databasePath);
        // One item, a group with everything below it.
        deleteItemsStep(m_main.undoHistory(), store, {key}, m_main.lvwParentID());
    } catch (const DatabaseError &error) {
        ShowDatabaseError(error);
        return;
    }
    // Also when the record was already gone: the tree must not show it.
    if (group)
        m_main.removeNode(key);
}

frmSort *ListCommands::openSortDialog() const
{
    QWidget *parent = m_main.dialogParent();
    if (!parent)
        return nullptr;
    // A closed dialog stays a hidden child until its deletion runs.
    for (frmSort *dialog : parent->findChildren<frmSort *>(QString(), Qt::FindDirectChildrenOnly))
        if (dialog->isVisible())
            return dialog;
    return nullptr;
}

void ListCommands::mnuSubSort_Click(int index)
{
    if (index != SortMembers && index != SortGroups)
        return;
    const QString nodeKey = m_main.selectedNodeKey();
    if (nodeKey.isEmpty())
        return;
    const int groupId = keys::idOfKey(nodeKey);
    if (groupId != keys::RootGroupID) {
        try {
            DirectoryStore store(program().databasePath, DirectoryStore::Access::ReadOnly);
            // Deleted by another user meanwhile: nothing opens.
            if (!store.findGroup(groupId))
                return;
        } catch (const DatabaseError &error) {
            ShowDatabaseError(error);
            return;
        }
    }

    frmSort *dialog = openSortDialog();
    const bool loaded = dialog == nullptr;
    if (loaded)
        dialog = new frmSort(m_main);
    dialog->ParentID = groupId;
    dialog->strSourceTable = index == SortMembers ? schema::MemberTable : schema::GroupTable;
    if (!dialog->SetList(groupId)) {
        // An open dialog would still show the previous group's rows under
        // the new group and table; it closes rather than store them there.
        if (loaded)
            delete dialog;
        else
            dialog->close();
        return;
    }
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

} // namespace vorla
