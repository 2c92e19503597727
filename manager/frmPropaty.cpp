#include "frmPropaty.h"

#include "DirectoryStore.h"
#include "JapaneseFonts.h"
#include "Keys.h"
#include "MainWindowContext.h"
#include "MemoDate.h"
#include "ModalDialog.h"
#include "Program.h"
#include "ShowDatabaseError.h"
#include "Twips.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

std::function<void(frmPropaty &)> frmPropaty::testDriver;

namespace {

// The dialog's texts.
namespace text {
const QString DesignCaption = QStringLiteral("ﾌﾟﾛﾊﾟﾃｨ画面");
const QString NewMemberCaption = QStringLiteral("新しいﾒﾝﾊﾞｰ");
const QString NewGroupCaption = QStringLiteral("新しいｸﾞﾙｰﾌﾟ");
const QString PropertiesOf = QStringLiteral("のﾌﾟﾛﾊﾟﾃｨ");
const QString NewPlace = QStringLiteral("場  所：");
const QString ExistingPlace = QStringLiteral("場   所：");
const QString PlaceSeparator = QStringLiteral("  ");
const QString PersonalID = QStringLiteral("識別番号");
const QString MemberSort = QStringLiteral("MemberSort");
const QString Name = QStringLiteral("名  前");
const QString PhoneNumber = QStringLiteral("番  号");
const QString FaxNumber = QStringLiteral("Fax番号");
const QString Memo = QStringLiteral("メ   モ");
const QString LastName = QStringLiteral("姓");
const QString FirstName = QStringLiteral("名");
const QString DateWritingMemo = QStringLiteral("ﾒﾓ記入日時:");
const QString Buttons[3] = {QStringLiteral("更新"), QStringLiteral("OK"), QStringLiteral("閉じる")};
} // namespace text

// The client area holds the controls below with a margin like theirs.
constexpr int FormWidth = 4815;
constexpr int FormHeight = 5340;

void place(QWidget *widget, int left, int top, int width, int height)
{
    widget->setGeometry(twips::toPixels(left, top, width, height));
}

QLabel *addLabel(QWidget *parent, const char *name, const QString &caption, int left, int top, int width,
                 int height)
{
    auto *label = new QLabel(caption, parent);
    label->setObjectName(QString::fromLatin1(name));
    place(label, left, top, width, height);
    return label;
}

QLineEdit *addTextBox(QWidget *parent, const char *name, int left, int top, int width, int height)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    place(box, left, top, width, height);
    return box;
}

// Qt binds a null string as NULL; the columns hold "" for an empty box.
QString nonNull(const QString &value)
{
    return value.isNull() ? QStringLiteral("") : value;
}

QVariant storedText(const QString &value)
{
    return QVariant(nonNull(value));
}

QVariant storedNameText(const QString &value, bool wasNull)
{
    if (wasNull && value.isEmpty())
        return QVariant(QMetaType(QMetaType::QString));
    return storedText(value);
}

// The memo box separates lines by a line feed; the memo column by CR LF.
QString memoForBox(const QString &memo)
{
    QString text = memo;
    text.replace(LineSeparator, QStringLiteral("\n"));
    return text;
}

} // namespace

frmPropaty::frmPropaty(MainWindowContext &main)
    : QDialog(main.dialogParent(), Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                                       | Qt::WindowCloseButtonHint)
    , m_main(main)
{
    setObjectName(QStringLiteral("frmPropaty"));
    setWindowTitle(text::DesignCaption);
    setFont(gothicFont(9));
    setFixedSize(twips::toPixels(FormWidth, FormHeight));
    setModal(true);
    createControls();

    const QString selectedKey = m_main.selectedListKey();
    if (!selectedKey.isEmpty())
        lngID = keys::idOfKey(selectedKey);
    MemoChanged = false;
}

void frmPropaty::createControls()
{
    lblPlace = addLabel(this, "lblPlace", text::NewPlace, 105, 45, 4590, 375);
    lblPersonalID = addLabel(this, "lblPersonalID", text::PersonalID, 105, 480, 855, 375);
    txtPersonalID = addTextBox(this, "txtPersonalID", 960, 480, 3615, 375);
    chkMemberSort = new QCheckBox(text::MemberSort, this);
    chkMemberSort->setObjectName(QStringLiteral("chkMemberSort"));
    place(chkMemberSort, 3120, 480, 1335, 375);
    chkMemberSort->hide();
    lblName = addLabel(this, "lblName", text::Name, 120, 960, 840, 375);
    txtName = addTextBox(this, "txtName", 960, 960, 3615, 375);
    lblPhoneNumber = addLabel(this, "lblPhoneNumber", text::PhoneNumber, 120, 1440, 840, 375);
    txtPhoneNumber = addTextBox(this, "txtPhoneNumber", 960, 1440, 3615, 375);
    lblFaxNumber = addLabel(this, "lblFaxNumber", text::FaxNumber, 120, 1920, 840, 240);
    txtFaxNumber = addTextBox(this, "txtFaxNumber", 960, 1920, 3615, 375);
    lblMemo = addLabel(this, "lblMemo", text::Memo, 120, 1920, 840, 240);
    txtMemo = new QPlainTextEdit(this);
    txtMemo->setObjectName(QStringLiteral("txtMemo"));
    place(txtMemo, 120, 2160, 4455, 1935);
    // Never shown: they carry a member's stored names through unchanged.
    lblLastName = addLabel(this, "lblLastName", text::LastName, 960, 2760, 1695, 240);
    txtLastName = addTextBox(this, "txtLastName", 960, 3000, 1695, 375);
    lblFirstName = addLabel(this, "lblFirstName", text::FirstName, 2760, 2760, 1815, 240);
    txtFirstName = addTextBox(this, "txtFirstName", 2760, 3000, 1815, 375);
    for (QWidget *hidden : {static_cast<QWidget *>(lblLastName), static_cast<QWidget *>(txtLastName),
                            static_cast<QWidget *>(lblFirstName), static_cast<QWidget *>(txtFirstName)})
        hidden->hide();
    lblDateWritingMemo = addLabel(this, "lblDateWritingMemo", text::DateWritingMemo, 120, 4200, 4455, 255);

    const int buttonLeft[3] = {240, 1800, 3360};
    for (int index = 0; index < 3; ++index) {
        auto *button = new QPushButton(text::Buttons[index], this);
        button->setObjectName(QStringLiteral("cmdForm_%1").arg(index));
        place(button, buttonLeft[index], 4680, 1095, 495);
        // Enter in a text box presses no button.
        button->setAutoDefault(false);
        button->setDefault(false);
        connect(button, &QPushButton::clicked, this, [this, index] { cmdForm_Click(index); });
        cmdForm[index] = button;
    }

    // Every change counts, the dialog's own too; ShowMemberPropaty clears the
    // flag after the memo was read.
    connect(txtMemo, &QPlainTextEdit::textChanged, this, [this] { MemoChanged = true; });
}

void frmPropaty::showGroupLayout()
{
    lblFaxNumber->show();
    txtFaxNumber->show();
    lblMemo->hide();
    txtMemo->hide();
    lblDateWritingMemo->hide();
}

void frmPropaty::showMemberLayout()
{
    lblFaxNumber->hide();
    txtFaxNumber->hide();
    lblMemo->show();
    txtMemo->show();
    lblDateWritingMemo->show();
}

void frmPropaty::clearTextBoxes()
{
    for (QLineEdit *box : {txtPersonalID, txtName, txtPhoneNumber, txtFaxNumber, txtLastName, txtFirstName})
        box->clear();
    txtMemo->clear();
}

void frmPropaty::setNewPlaceLine()
{
    lblPlace->setText(text::NewPlace + text::PlaceSeparator + m_main.selectedNodePath());
}

void frmPropaty::ShowNewMember()
{
    showMemberLayout();
    clearTextBoxes();
    // Emptying the memo box counts as a change: a new member's first save
    // always stores its memo and stamps the date.
    MemoChanged = true;
    setNewPlaceLine();
    setWindowTitle(text::NewMemberCaption);
    PropatyType = NewMember;
    showModal();
}

void frmPropaty::ShowNewGroup()
{
    showGroupLayout();
    clearTextBoxes();
    setNewPlaceLine();
    setWindowTitle(text::NewGroupCaption);
    PropatyType = NewGroup;
    showModal();
}

void frmPropaty::ShowGroupPropaty()
{
    showGroupLayout();
    PropatyType = ExistingGroup;
    if (!ReadData())
        return;
    setWindowTitle(txtName->text() + text::PropertiesOf);
    showModal();
}

void frmPropaty::ShowMemberPropaty()
{
    showMemberLayout();
    PropatyType = ExistingMember;
    if (!ReadData())
        return;
    MemoChanged = false;
    setWindowTitle(txtName->text() + text::PropertiesOf);
    showModal();
}

void frmPropaty::showModal()
{
    execOrDrive(*this, testDriver);
}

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
    QSqlQuery &query = store.run(
        QStringLiteral("UPDATE tblGroup SET PersonalID=?, Name=?, PhoneNumber=?, FaxNumber=?, MemberSort=? WHERE ID=?"),
        {storedText(txtPersonalID->text()), storedText(txtName->text()), storedText(txtPhoneNumber->text()),
         storedText(txtFaxNumber->text()), memberSort, lngID});
    const bool found = query.numRowsAffected() > 0;
    query.finish();
    return found;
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
    QSqlQuery &query = store.run(
        QStringLiteral("UPDATE tblMember SET PersonalID=?, Name=?, LastName=?, FirstName=?, PhoneNumber=? WHERE ID=?"),
        {storedText(txtPersonalID->text()), storedText(txtName->text()),
         storedNameText(txtLastName->text(), m_lastNameWasNull),
         storedNameText(txtFirstName->text(), m_firstNameWasNull), storedText(txtPhoneNumber->text()), lngID});
    const bool found = query.numRowsAffected() > 0;
    query.finish();
    if (found && MemoChanged)
        store.setMemo(lngID, memoText(), now);
    return found;
}

void frmPropaty::cmdForm_Click(int index)
{
    switch (index) {
    case 0:
        UpdateData();
        break;
    case 1:
        if (UpdateData())
            accept();
        break;
    case 2:
        reject();
        break;
    default:
        break;
    }
}
