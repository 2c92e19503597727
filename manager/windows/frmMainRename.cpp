// Renaming groups and members by editing a tree node's or a list item's
// label in place.
#include "manager/windows/frmMain.h"

#include "manager/undo/DirectorySteps.h"

#include "common/core/DirectoryStore.h"
#include "manager/windows/GroupTree.h"
#include "manager/logic/ItemRename.h"
#include "common/core/Keys.h"
#include "manager/windows/MemberList.h"
#include "common/core/MessageService.h"
#include "common/core/Program.h"
#include "manager/windows/frmMainTexts.h"

#include <exception>

namespace vorla {

// An edit that ends with the text it began with (a click on the chosen node
// opens the editor, the next click elsewhere closes it) renames nothing and
// says nothing, also on the root, which has no record.
void frmMain::tvwGroup_AfterLabelEdit(QTreeWidgetItem *node, const QString &newString)
{
    if (newString.isEmpty() || newString == node->text(0))
        return;
    if (RenameItem(newString, GroupTreeWidget::keyOf(node)))
        node->setText(0, newString);
}

void frmMain::lvwMember_AfterLabelEdit(QTreeWidgetItem *item, const QString &newString)
{
    if (newString.isEmpty() || newString == item->text(0))
        return;
    const QString key = MemberListWidget::keyOf(item);
    if (!RenameItem(newString, key))
        return;
    item->setText(0, newString);
    if (keys::isGroupKey(key))
        setNodeText(key, newString);
}

bool frmMain::RenameItem(const QString &name, const QString &key)
{
    try {
        DirectoryStore store(program().databasePath);
        switch (renameItemStep(&m_undoHistory, store, name, key, m_lvwParentID)) {
        case RenameResult::Renamed:
            return true;
        case RenameResult::NotFound:
            showMessage(frmMainTexts::ItemNotFound, program().applicationTitle, MessageButtons::Ok, MessageIcon::None);
            return false;
        case RenameResult::Ignored:
            return false;
        }
    } catch (const std::exception &) {
        // The record keeps its old name.
    }
    return false;
}

} // namespace vorla
