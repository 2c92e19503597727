// Reading the shown record from the directory and storing the dialog's
// fields back.
#include "manager/windows/frmPropaty.h"

#include "common/core/DirectoryStore.h"
#include "common/core/Keys.h"
#include "manager/windows/MainWindowContext.h"
#include "common/core/MemoDate.h"
#include "common/core/MemoText.h"
#include "common/core/Program.h"
#include "manager/logic/RecordProperties.h"
#include "manager/undo/DirectorySteps.h"
#include "common/core/ShowDatabaseError.h"
#include "common/ui/MemoBox.h"
#include "manager/windows/frmPropatyTexts.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace vorla {

namespace {

namespace text = frmPropatyTexts;

} // namespace

bool frmPropaty::ReadData()
{
    QString placePath;
    try {
        DirectoryStore store(program().databasePath, DirectoryStore::Access::ReadOnly);
        if (PropatyType >= NewGroup) {
            const std::optional<GroupRecord> group = store.findGroup(lngID);
            if (!group)
                return false;
            txtName->setText(group->name);
            txtPersonalID->setText(group->personalId);
            txtPhoneNumber->setText(group->phoneNumber);
            txtFaxNumber->setText(group->faxNumber);
            m_storedMemberSort = group->memberSort;
            chkMemberSort->setChecked(group->memberSort != 0);
            placePath = m_main.selectedNodePath();
        } else {
            const std::optional<MemberRecord> member = store.findMember(lngID);
            if (!member)
                return false;
            txtPersonalID->setText(member->personalId);
            txtName->setText(member->name);
            m_lastNameWasNull = !member->lastName.has_value();
            m_firstNameWasNull = !member->firstName.has_value();
            txtLastName->setText(member->lastName.value_or(QString()));
            txtFirstName->setText(member->firstName.value_or(QString()));
            txtPhoneNumber->setText(member->phoneNumber);
            setMemoBoxText(txtMemo, memoForBox(member->memoText()));
            m_memoBaseline = MemoBaseline::of(*member);
            lblDateWritingMemo->setText(text::DateWritingMemo + memoDateText(member->dateWritingMemo));
            placePath = m_main.nodePath(keys::groupKey(member->parentId));
        }
    } catch (const DatabaseError &) {
        return false;
    }
    lblPlace->setText(text::ExistingPlace + text::PlaceSeparator + placePath);
    return true;
}

GroupProperties frmPropaty::groupProperties() const
{
    GroupProperties group;
    group.personalId = txtPersonalID->text();
    group.name = txtName->text();
    group.phoneNumber = txtPhoneNumber->text();
    group.faxNumber = txtFaxNumber->text();
    group.memberSortChecked = chkMemberSort->isChecked();
    group.storedMemberSort = m_storedMemberSort;
    return group;
}

MemberProperties frmPropaty::memberProperties() const
{
    MemberProperties member;
    member.personalId = txtPersonalID->text();
    member.name = txtName->text();
    member.lastName = txtLastName->text();
    member.firstName = txtFirstName->text();
    member.lastNameWasNull = m_lastNameWasNull;
    member.firstNameWasNull = m_firstNameWasNull;
    member.phoneNumber = txtPhoneNumber->text();
    member.memo = txtMemo->toPlainText();
    member.memoChanged = MemoChanged;
    return member;
}

bool frmPropaty::UpdateData()
{
    for (;;) {
        const StoreOutcome outcome = storeFields();
        if (outcome != StoreOutcome::MemoChangedElsewhere)
            return outcome == StoreOutcome::Stored;
        // Nothing was written and no lock is held while the user decides.
        if (!askOverwriteChangedMemo())
            return false;
        m_memoBaseline = m_memoStored;
    }
}

frmPropaty::StoreOutcome frmPropaty::storeFields()
{
    const QString currentGroupKey = m_main.selectedNodeKey();
    const int currentGroupId = keys::idOfKey(currentGroupKey);
    // Stored with whole seconds, so the date line shows what the column holds.
    const QDateTime now = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch());

    const qint16 typeBefore = PropatyType;
    const qint32 idBefore = lngID;
    QString addedNodeKey;
    bool stored = false;
    try {
        DirectoryStore store(program().databasePath);
        const NewRecordPlace place{currentGroupId, m_main.lvwParentID()};
        const bool group = PropatyType >= NewGroup;
        const bool isNew = PropatyType == NewGroup || PropatyType == NewMember;
        bool changedElsewhere = false;
        // One step for the Edit menu, in one transaction.
        propertiesStep(m_main.undoHistory(), store, group ? RowKind::Group : RowKind::Member, isNew ? 0 : lngID,
                       txtName->text(), currentGroupId, [&](int &addedId) {
                           if (group) {
                               stored = storeGroup(store, place, currentGroupKey, addedNodeKey);
                           } else {
                               const MemberUpdate update = storeMember(store, place, now);
                               // Rolled back: the other fields wait for the
                               // user's answer too.
                               changedElsewhere = update == MemberUpdate::MemoChangedElsewhere;
                               stored = update == MemberUpdate::Stored;
                           }
                           if (isNew && stored)
                               addedId = lngID;
                           return stored;
                       });
        if (changedElsewhere)
            return StoreOutcome::MemoChangedElsewhere;
        if (stored && typeBefore < NewGroup)
            m_memoBaseline = m_memoStored;
    } catch (const DatabaseError &error) {
        // Nothing was stored: the dialog keeps its state and its texts, and a
        // new group's node leaves the tree again.
        if (!addedNodeKey.isEmpty())
            m_main.removeNode(addedNodeKey);
        PropatyType = typeBefore;
        lngID = idBefore;
        ShowDatabaseError(error);
        return StoreOutcome::Failed;
    }

    if (stored && typeBefore == ExistingGroup)
        m_main.setNodeText(keys::groupKey(lngID), txtName->text());
    if (stored && typeBefore < NewGroup && MemoChanged) {
        lblDateWritingMemo->setText(text::DateWritingMemo + memoDateText(now));
        MemoChanged = false;
    }
    m_main.CreateMemberList(currentGroupId);
    return StoreOutcome::Stored;
}

// Stores the group within the caller's transaction; a new group becomes the
// existing one, with its node in the tree. False when an existing group was
// no longer there.
bool frmPropaty::storeGroup(DirectoryStore &store, const NewRecordPlace &place, const QString &currentGroupKey,
                            QString &addedNodeKey)
{
    const GroupProperties group = groupProperties();
    if (PropatyType != NewGroup)
        return updateGroupFromProperties(store, lngID, group);
    const int id = addGroupFromProperties(store, group, place);
    const QString key = keys::groupKey(id);
    if (!m_main.hasNode(key)) {
        m_main.AddNode(currentGroupKey, key, group.name);
        addedNodeKey = key;
    }
    lngID = id;
    PropatyType = ExistingGroup;
    return true;
}

// Stores the member within the caller's transaction; a new member becomes
// the existing one. The memo of an existing member is written only over the
// memo the dialog read or last stored.
MemberUpdate frmPropaty::storeMember(DirectoryStore &store, const NewRecordPlace &place, const QDateTime &now)
{
    const MemberProperties member = memberProperties();
    if (PropatyType != NewMember)
        return updateMemberCheckingMemo(store, lngID, member, m_memoBaseline, now, m_memoStored);
    lngID = addMemberFromProperties(store, member, place, now);
    PropatyType = ExistingMember;
    m_memoStored = MemoBaseline::of(*store.findMember(lngID));
    return MemberUpdate::Stored;
}

} // namespace vorla
