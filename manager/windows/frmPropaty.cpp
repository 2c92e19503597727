#include "manager/windows/frmPropaty.h"

#include "common/ui/FixedWindow.h"
#include "common/core/Keys.h"
#include "manager/windows/MainWindowContext.h"
#include "common/ui/ModalDialog.h"
#include "manager/windows/frmPropatyTexts.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <utility>

namespace vorla {

namespace {

namespace text = frmPropatyTexts;

// The client area holds the controls below with a margin like theirs.
constexpr int FormWidth = 4815;
constexpr int FormHeight = 5340;

QLabel *addLabel(QWidget *parent, const char *name, const QString &caption, int left, int top, int width,
                 int height)
{
    auto *label = new QLabel(caption, parent);
    label->setObjectName(QString::fromLatin1(name));
    placeInTwips(label, left, top, width, height);
    return label;
}

QLineEdit *addTextBox(QWidget *parent, const char *name, int left, int top, int width, int height)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    placeInTwips(box, left, top, width, height);
    return box;
}

} // namespace

frmPropaty::frmPropaty(MainWindowContext &main) : QDialog(main.dialogParent(), FixedWindowFlags), m_main(main)
{
    setUpFixedWindow(*this, QStringLiteral("frmPropaty"), text::DesignCaption, FormWidth, FormHeight);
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
    placeInTwips(chkMemberSort, 3120, 480, 1335, 375);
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
    placeInTwips(txtMemo, 120, 2160, 4455, 1935);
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
        placeInTwips(button, buttonLeft[index], 4680, 1095, 495);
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

void frmPropaty::setTestDriver(std::function<void(frmPropaty &)> driver)
{
    testDriverOf<frmPropaty>() = std::move(driver);
}

void frmPropaty::showModal()
{
    execOrDrive(*this, testDriverOf<frmPropaty>());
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

} // namespace vorla
