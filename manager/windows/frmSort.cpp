#include "manager/windows/frmSort.h"

#include "common/core/DirectoryStore.h"
#include "common/ui/FixedWindow.h"
#include "manager/windows/MainWindowContext.h"
#include "common/core/MessageService.h"
#include "common/core/Program.h"
#include "common/core/ShowDatabaseError.h"
#include "manager/windows/frmSortTexts.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include <algorithm>
#include <optional>

namespace vorla {

namespace {

namespace text = frmSortTexts;

const QString MemberTable = QStringLiteral("tblMember");
const QString GroupTable = QStringLiteral("tblGroup");

constexpr int FormWidth = 5055;
constexpr int FormHeight = 4995;

// The table names are the only two sources; anything else sorts nothing.
std::optional<RowKind> kindOfTable(const QString &table)
{
    if (table == MemberTable)
        return RowKind::Member;
    if (table == GroupTable)
        return RowKind::Group;
    return std::nullopt;
}

} // namespace

frmSort::frmSort(MainWindowContext &main) : QDialog(main.dialogParent(), FixedWindowFlags), m_main(main)
{
    setUpFixedWindow(*this, QStringLiteral("frmSort"), text::Caption, FormWidth, FormHeight);
    setModal(false);
    createControls();
}

void frmSort::createControls()
{
    lblParentGroup = new QLabel(text::ParentGroupDesign, this);
    lblParentGroup->setObjectName(QStringLiteral("lblParentGroup"));
    placeInTwips(lblParentGroup, 240, 240, 4215, 255);

    lstMember = new QListWidget(this);
    lstMember->setObjectName(QStringLiteral("lstMember"));
    lstMember->setSelectionMode(QAbstractItemView::SingleSelection);
    placeInTwips(lstMember, 240, 1080, 4215, 2940);
    lstMemberID = new QListWidget(this);
    lstMemberID->setObjectName(QStringLiteral("lstMemberID"));
    lstMemberID->hide();

    const int moveTop[2] = {1080, 2520};
    for (int index = 0; index < 2; ++index) {
        auto *button = new QPushButton(text::Moves[index], this);
        button->setObjectName(QStringLiteral("cmdMoveMember_%1").arg(index));
        placeInTwips(button, 4560, moveTop[index], 375, 1455);
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, [this, index] { cmdMoveMember_Click(index); });
        cmdMoveMember[index] = button;
    }
    const int buttonLeft[3] = {240, 1920, 3600};
    for (int index = 0; index < 3; ++index) {
        auto *button = new QPushButton(text::Buttons[index], this);
        button->setObjectName(QStringLiteral("cmdForm_%1").arg(index));
        placeInTwips(button, buttonLeft[index], 4200, 1215, 615);
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, [this, index] { cmdForm_Click(index); });
        cmdForm[index] = button;
    }
}

bool frmSort::SetList(int parentId)
{
    QList<QPair<QString, int>> rows;
    try {
        DirectoryStore store(program().databasePath);
        const std::optional<RowKind> kind = kindOfTable(strSourceTable);
        if (kind == RowKind::Group) {
            for (const GroupRecord &group : store.groupsUnder(parentId))
                rows.append({group.name, group.id});
        } else if (kind == RowKind::Member) {
            for (const MemberRecord &member : store.membersUnder(parentId))
                rows.append({member.name, member.id});
        }
    } catch (const DatabaseError &) {
        ShowDatabaseError();
        return false;
    }
    lblParentGroup->setText(m_main.selectedNodePath());
    lstMember->clear();
    lstMemberID->clear();
    for (const auto &[name, id] : rows) {
        lstMember->addItem(name);
        lstMemberID->addItem(QString::number(id));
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
    const std::optional<RowKind> kind = kindOfTable(strSourceTable);
    try {
        DirectoryStore store(program().databasePath);
        // One transaction: a long list is renumbered with one write to disk,
        // not one per row.
        DirectoryStore::Transaction transaction(store);
        for (int i = 0; i < lstMemberID->count(); ++i) {
            const int id = lstMemberID->item(i)->text().toInt();
            std::optional<int> parentOfRow;
            if (kind == RowKind::Group) {
                if (const std::optional<GroupRecord> group = store.findGroup(id))
                    parentOfRow = group->parentId;
            } else if (kind == RowKind::Member) {
                if (const std::optional<MemberRecord> member = store.findMember(id))
                    parentOfRow = member->parentId;
            }
            // Deleted or moved away meanwhile: the rows before it keep their
            // new numbers, the rest their old ones.
            if (parentOfRow != ParentID) {
                transaction.commit();
                return true;
            }
            store.setSortNumber(*kind, id, i);
        }
        transaction.commit();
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
    switch (index) {
    case 0:
        UpdateSortNumber();
        break;
    case 1:
        // After a failure the order stays on screen, so it is not lost.
        if (UpdateSortNumber())
            accept();
        break;
    case 2:
        reject();
        break;
    default:
        break;
    }
}

void frmSort::done(int result)
{
    QDialog::done(result);
    deleteLater();
}

} // namespace vorla
