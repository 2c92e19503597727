// Reading the shown record from the directory and storing the dialog's
// fields back.
#include "manager/windows/frmPropaty.h"

#include "common/core/DirectoryStore.h"
#include "common/core/Keys.h"
#include "manager/windows/MainWindowContext.h"
#include "manager/logic/MemoDate.h"
#include "common/core/Program.h"
#include "common/core/ShowDatabaseError.h"
#include "manager/windows/frmPropatyTexts.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace vorla {

namespace {

namespace text = frmPropatyTexts;

// Qt binds a null string as NULL; the columns hold "" for an empty box.
QString nonNull(const QString &value)
{
    return value.isNull() ? QStringLiteral("") : value;
}

// A hidden name that was null when read is written back as null.
std::optional<QString> storedName(const QString &value, bool wasNull)
{
    if (wasNull && value.isEmpty())
        return std::nullopt;
    return nonNull(value);
}

// The memo box separates lines by a line feed; the memo column by CR LF.
QString memoForBox(const QString &memo)
{
    QString text = memo;
    text.replace(LineSeparator, QStringLiteral("\n"));
    return text;
}

} // namespace

bool frmPropaty::ReadData()
{
    QString placePath;
    try {
        DirectoryStore store(program().databasePath);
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
            txtMemo->setPlainText(memoForBox(member->memoText()));
            lblDateWritingMemo->setText(text::DateWritingMemo + memoDateText(member->dateWritingMemo));
            placePath = m_main.nodePath(keys::groupKey(member->parentId));
        }
    } catch (const DatabaseError &) {
        return false;
    }
    lblPlace->setText(text::ExistingPlace + text::PlaceSeparator + placePath);
    return true;
}

QString frmPropaty::memoText() const
{
    QString memo = txtMemo->toPlainText();
    memo.replace(QStringLiteral("\n"), LineSeparator);
    return memo;
}

bool frmPropaty::UpdateData()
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
        DirectoryStore::Transaction transaction(store);
        if (PropatyType >= NewGroup)
            stored = storeGroup(store, currentGroupId, currentGroupKey, addedNodeKey);
        else
            stored = storeMember(store, currentGroupId, now);
        transaction.commit();
    } catch (const DatabaseError &) {
        // Nothing was stored: the dialog keeps its state and its texts, and a
        // new group's node leaves the tree again.
        if (!addedNodeKey.isEmpty())
            m_main.removeNode(addedNodeKey);
        PropatyType = typeBefore;
        lngID = idBefore;
        ShowDatabaseError();
        return false;
    }

    if (stored && typeBefore == ExistingGroup)
        m_main.setNodeText(keys::groupKey(lngID), txtName->text());
    if (stored && typeBefore < NewGroup && MemoChanged) {
        lblDateWritingMemo->setText(text::DateWritingMemo + memoDateText(now));
        MemoChanged = false;
    }
    m_main.CreateMemberList(currentGroupId);
    return true;
}

// Writes the group within the caller's transaction; a new group becomes the
// existing one, with its node in the tree. False when an existing group was
// no longer there (nothing is written then).
bool frmPropaty::storeGroup(DirectoryStore &store, int currentGroupId, const QString &currentGroupKey,
                            QString &addedNodeKey)
{
    const int memberSort = chkMemberSort->isChecked() ? (m_storedMemberSort != 0 ? m_storedMemberSort : 1) : 0;
    if (PropatyType == NewGroup) {
        GroupRecord group;
        group.parentId = currentGroupId;
        group.personalId = txtPersonalID->text();
        group.name = txtName->text();
        group.phoneNumber = txtPhoneNumber->text();
        group.faxNumber = txtFaxNumber->text();
        group.sortNumber = store.countGroupsUnder(m_main.lvwParentID()) + 1;
        group.memberSort = memberSort;
        const int id = store.addGroup(group);
        const QString key = keys::groupKey(id);
        if (!m_main.hasNode(key)) {
            m_main.AddNode(currentGroupKey, key, group.name);
            addedNodeKey = key;
        }
        lngID = id;
        PropatyType = ExistingGroup;
        return true;
    }
    // ParentID and SortNumber stay as stored.
    GroupRecord group;
    group.id = lngID;
    group.personalId = txtPersonalID->text();
    group.name = txtName->text();
    group.phoneNumber = txtPhoneNumber->text();
    group.faxNumber = txtFaxNumber->text();
    group.memberSort = memberSort;
    return store.updateGroup(group);
}

// Writes the member within the caller's transaction; a new member becomes
// the existing one. False when an existing member was no longer there.
bool frmPropaty::storeMember(DirectoryStore &store, int currentGroupId, const QDateTime &now)
{
    if (PropatyType == NewMember) {
        MemberRecord member;
        member.parentId = currentGroupId;
        member.personalId = txtPersonalID->text();
        member.name = txtName->text();
        member.lastName = nonNull(txtLastName->text());
        member.firstName = nonNull(txtFirstName->text());
        member.phoneNumber = txtPhoneNumber->text();
        member.memo = nonNull(memoText());
        if (MemoChanged)
            member.dateWritingMemo = now;
        member.sortNumber = store.countMembersUnder(m_main.lvwParentID()) + 1;
        lngID = store.addMember(member);
        PropatyType = ExistingMember;
        return true;
    }
    // ParentID and SortNumber stay as stored; the memo and its date change
    // only when the memo was edited, so a memo that the viewer wrote
    // meanwhile is not overwritten with what this dialog read.
    MemberRecord member;
    member.id = lngID;
    member.personalId = txtPersonalID->text();
    member.name = txtName->text();
    member.lastName = storedName(txtLastName->text(), m_lastNameWasNull);
    member.firstName = storedName(txtFirstName->text(), m_firstNameWasNull);
    member.phoneNumber = txtPhoneNumber->text();
    const bool found = store.updateMember(member);
    if (found && MemoChanged)
        store.setMemo(lngID, memoText(), now);
    return found;
}

} // namespace vorla
