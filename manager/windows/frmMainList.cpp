// The member list of the main window: filling it, its double-click and its
// pop-up menu.
#include "manager/windows/frmMain.h"

#include "common/core/DirectoryStore.h"
#include "manager/windows/GroupTree.h"
#include "common/core/Keys.h"
#include "manager/windows/ListCommands.h"
#include "manager/windows/MemberList.h"
#include "common/core/MessageService.h"
#include "common/core/Program.h"
#include "manager/windows/frmMainTexts.h"

#include <QAction>
#include <QMenu>

#include <utility>

namespace vorla {

void frmMain::createListMenu()
{
    using namespace frmMainTexts;
    mnuOpList = new QMenu(MenuOpList, this);
    mnuOpList->setObjectName(QStringLiteral("mnuOpList"));
    const auto addCommand = [this](int index, const QString &caption) {
        QAction *action = mnuOpList->addAction(caption);
        action->setObjectName(QStringLiteral("mnuOpListItem_%1").arg(index));
        connect(action, &QAction::triggered, this, [this, index] { ListCommands(*this).mnuOpListItem_Click(index); });
        return action;
    };
    addCommand(0, OpListNewMember);
    addCommand(1, OpListNewGroup);

    QMenu *sort = mnuOpList->addMenu(OpListSort);
    sort->setObjectName(QStringLiteral("mnuOpListItem_10_menu"));
    sort->menuAction()->setObjectName(QStringLiteral("mnuOpListItem_10"));
    const QString sortItems[] = {OpListSortMembers, OpListSortGroups};
    for (int index = 0; index < 2; ++index) {
        QAction *action = sort->addAction(sortItems[index]);
        action->setObjectName(QStringLiteral("mnuSubSort_%1").arg(index));
        connect(action, &QAction::triggered, this, [this, index] { ListCommands(*this).mnuSubSort_Click(index); });
    }

    addCommand(11, OpListMoveToGroup)->setVisible(false);
    QAction *separator = mnuOpList->addSeparator();
    separator->setObjectName(QStringLiteral("mnuOpListItem_19"));
    separator->setVisible(false);
    addCommand(20, OpListDelete);
    mnuOpListItem30 = addCommand(30, OpListProperties);
}

void frmMain::CreateMemberList(int filterId)
{
    MemberListWidget::Filling filling(*lvwMember);
    try {
        DirectoryStore store(program().databasePath, DirectoryStore::Access::ReadOnly);
        store.forEachContentsRow(filterId, [&filling](ContentsRow &&row) { filling.add(std::move(row)); });
    } catch (const DatabaseError &) {
        // The rows read before the failure are listed, with no message; the
        // list still counts as the previous group's, and so does the tree.
        showListedGroupInTree();
        return;
    }
    m_lvwParentID = filterId;
}

QString frmMain::selectedListKey() const
{
    const QTreeWidgetItem *current = lvwMember->currentItem();
    if (current && current->isSelected())
        return MemberListWidget::keyOf(current);
    const QList<QTreeWidgetItem *> selected = lvwMember->selectedItems();
    return selected.isEmpty() ? QString() : MemberListWidget::keyOf(selected.first());
}

QList<ListItemInfo> frmMain::listItems() const
{
    QList<ListItemInfo> items;
    items.reserve(lvwMember->topLevelItemCount());
    for (int row = 0; row < lvwMember->topLevelItemCount(); ++row) {
        const QTreeWidgetItem *item = lvwMember->topLevelItem(row);
        items.append({MemberListWidget::keyOf(item), item->text(0), item->isSelected()});
    }
    return items;
}

void frmMain::selectListItem(const QString &key)
{
    if (QTreeWidgetItem *item = lvwMember->item(key))
        lvwMember->setCurrentItem(item, 0, QItemSelectionModel::Select);
}

void frmMain::lvwMember_DblClick()
{
    const QString key = selectedListKey();
    if (key.isEmpty())
        return;
    if (keys::isGroupKey(key)) {
        const int groupId = keys::idOfKey(key);
        CreateMemberList(groupId);
        if (m_lvwParentID != groupId)
            return;
        QTreeWidgetItem *node = tvwGroup->node(key);
        if (!node)
            return;
        tvwGroup->setCurrentItem(node);
        tvwGroup->scrollToItem(node);
        tvwGroup->setExpandedImageOfAll(MemberImages::CloseGroup);
        tvwGroup->setExpandedImage(node, MemberImages::OpenGroup);
        node->setExpanded(true);
    } else {
        ListCommands(*this).mnuOpListItem_Click(30);
    }
    if (const QTreeWidgetItem *selected = tvwGroup->currentItem())
        setCaptionPath(GroupTreeWidget::fullPath(selected));
}

void frmMain::lvwMember_MouseDown(const QPoint &globalPosition)
{
    mnuOpListItem30->setEnabled(lvwMember->topLevelItemCount() > 0);
    if (isDatabaseOpen())
        mnuOpList->popup(globalPosition);
    else
        showMessage(frmMainTexts::NoDatabaseOpen, program().applicationTitle, MessageButtons::Ok, MessageIcon::None);
}

void frmMain::lvwMember_DeleteKey()
{
    // The menu, and with it its commands, is there only while a database is open.
    if (isDatabaseOpen())
        ListCommands(*this).mnuOpListItem_Click(20);
}

} // namespace vorla
