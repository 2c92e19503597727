#include "manager/windows/frmSort.h"

#include "manager/undo/DirectorySteps.h"

#include "common/ui/ButtonArray.h"
#include "common/core/DirectoryStore.h"
#include "common/ui/FixedWindow.h"
#include "manager/windows/MainWindowContext.h"
#include "common/core/MessageService.h"
#include "common/ui/ModalDialog.h"
#include "common/core/Program.h"
#include "common/core/Schema.h"
#include "common/core/ShowDatabaseError.h"
#include "manager/logic/SortNumbers.h"
#include "manager/windows/frmSortTexts.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include <algorithm>
#include <optional>

namespace vorla {

namespace {

namespace text = frmSortTexts;

constexpr int FormWidth = 5055;
constexpr int FormHeight = 4995;

} // namespace

frmSort::frmSort(MainWindowContext &main) : QDialog(main.dialogParent(), FixedWindowFlags), m_main(main)
{
    setUpFixedWindow(*this, QStringLiteral("frmSort"), text::Caption, FormWidth, FormHeight);
    setModal(false);
    createControls();
}

void frmSort::createControls()
{
    lblParentGroup = placeControl(new QLabel(text::ParentGroupDesign, this), QStringLiteral("lblParentGroup"), 240, 240,
                                  4215, 255);

    lstMember = placeControl(new QListWidget(this), QStringLiteral("lstMember"), 240, 1080, 4215, 2940);
    lstMember->setSelectionMode(QAbstractItemView::SingleSelection);
    lstMemberID = new QListWidget(this);
    lstMemberID->setObjectName(QStringLiteral("lstMemberID"));
    lstMemberID->hide();

    createButtonArray(this, cmdMoveMember, QStringLiteral("cmdMoveMember"), text::Moves,
                      {QRect(4560, 1080, 375, 1455), QRect(4560, 2520, 375, 1455)},
                      [this](int index) { cmdMoveMember_Click(index); });
    createButtonArray(this, cmdForm, QStringLiteral("cmdForm"), text::Buttons,
                      {QRect(240, 4200, 1215, 615), QRect(1920, 4200, 1215, 615), QRect(3600, 4200, 1215, 615)},
                      [this](int index) { cmdForm_Click(index); });
    for (QPushButton *button : cmdMoveMember)
        button->setAutoDefault(false);
    for (QPushButton *button : cmdForm)
        button->setAutoDefault(false);
}

bool frmSort::SetList(int parentId)
{
    QList<SortEntry> entries;
    try {
        DirectoryStore store(program().databasePath, DirectoryStore::Access::ReadOnly);
        if (const std::optional<RowKind> kind = sortedKindOfTable(strSourceTable))
            entries = sortEntriesUnder(store, *kind, parentId);
    } catch (const DatabaseError &error) {
        ShowDatabaseError(error);
        return false;
    }
    lblParentGroup->setText(m_main.selectedNodePath());
    // For a screen reader the list is named by what it holds, and the group
    // it holds them of, as the label above says, is its description.
    lstMember->setAccessibleName(strSourceTable == schema::GroupTable ? text::GroupsListName : text::MembersListName);
    lstMember->setAccessibleDescription(lblParentGroup->text());
    lstMember->clear();
    lstMemberID->clear();
    for (const SortEntry &entry : std::as_const(entries)) {
        lstMember->addItem(entry.name);
        lstMemberID->addItem(QString::number(entry.id));
    }
    return true;
}

void frmSort::cmdMoveMember_Click(int index)
{
    // The selected entry, not the current one: a list that takes the focus
    // gets a current row without any entry being selected.
    const QList<QListWidgetItem *> selected = lstMember->selectedItems();
    const int a = selected.isEmpty() ? -1 : lstMember->row(selected.first());
    const int n = lstMember->count();
    if (a < 0 || a > n - 1)
        return;
    int b = 0;
    if (index == 0) {
        if (a == 0)
            return;
        b = a - 1;
    } else {
        if (a == n - 1)
            return;
        b = a + 1;
    }
    // Both lists change alike, so entry i of the one stays entry i of the other.
    for (QListWidget *list : {lstMember, lstMemberID}) {
        const int upper = std::min(a, b);
        QListWidgetItem *item = list->takeItem(upper + 1);
        list->insertItem(upper, item);
    }
    lstMember->setCurrentRow(b);
}

bool frmSort::UpdateSortNumber()
{
    QList<int> ids;
    for (int i = 0; i < lstMemberID->count(); ++i)
        ids << lstMemberID->item(i)->text().toInt();
    const std::optional<RowKind> kind = sortedKindOfTable(strSourceTable);
    try {
        DirectoryStore store(program().databasePath);
        // Of an unknown table no listed row is found.
        const bool complete = kind ? renumberRowsStep(m_main.undoHistory(), store, *kind, ParentID, ids, ParentID)
                                   : ids.isEmpty();
        // A row deleted or moved away meanwhile ends the update quietly,
        // without refilling the main list.
        if (!complete)
            return true;
    } catch (const DatabaseError &) {
        showMessage(text::UpdateFailed, program().applicationTitle, MessageButtons::Ok);
        return false;
    }
    // The dialog is not modal: the main window may show another group by
    // now, and its list must stay on the group that its tree and caption name.
    m_main.CreateMemberList(m_main.lvwParentID());
    return true;
}

void frmSort::cmdForm_Click(int index)
{
    // OK stores, then closes: after a failed store too, once its box is
    // answered. 更新 keeps the window and its order for another try.
    if (index == 1) {
        UpdateSortNumber();
        accept();
        return;
    }
    clickUpdateOkClose(*this, index, [this] { return UpdateSortNumber(); });
}

void frmSort::done(int result)
{
    QDialog::done(result);
    deleteLater();
}

} // namespace vorla
