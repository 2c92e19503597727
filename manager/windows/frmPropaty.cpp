#include "manager/windows/frmPropaty.h"

#include "common/ui/ButtonArray.h"
#include "common/ui/FixedWindow.h"
#include "common/core/Keys.h"
#include "manager/windows/MainWindowContext.h"
#include "common/ui/ModalDialog.h"
#include "common/ui/MemoBox.h"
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

} // namespace

frmPropaty::frmPropaty(MainWindowContext &main, QWidget *owner)
    : QDialog(owner ? owner : main.dialogParent(), FixedWindowFlags), m_main(main)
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
    lblPlace = placeControl(new QLabel(text::NewPlace, this), QStringLiteral("lblPlace"), 105, 45, 4590, 375);
    lblPersonalID = placeControl(new QLabel(text::PersonalID, this), QStringLiteral("lblPersonalID"), 105, 480, 855,
                                 375);
    txtPersonalID = placeControl(new QLineEdit(this), QStringLiteral("txtPersonalID"), 960, 480, 3615, 375);
    chkMemberSort = placeControl(new QCheckBox(text::MemberSort, this), QStringLiteral("chkMemberSort"), 3120, 480,
                                 1335, 375);
    chkMemberSort->hide();
    lblName = placeControl(new QLabel(text::Name, this), QStringLiteral("lblName"), 120, 960, 840, 375);
    txtName = placeControl(new QLineEdit(this), QStringLiteral("txtName"), 960, 960, 3615, 375);
    lblPhoneNumber = placeControl(new QLabel(text::PhoneNumber, this), QStringLiteral("lblPhoneNumber"), 120, 1440, 840,
                                  375);
    txtPhoneNumber = placeControl(new QLineEdit(this), QStringLiteral("txtPhoneNumber"), 960, 1440, 3615, 375);
    lblFaxNumber = placeControl(new QLabel(text::FaxNumber, this), QStringLiteral("lblFaxNumber"), 120, 1920, 840, 240);
    txtFaxNumber = placeControl(new QLineEdit(this), QStringLiteral("txtFaxNumber"), 960, 1920, 3615, 375);
    lblMemo = placeControl(new QLabel(text::Memo, this), QStringLiteral("lblMemo"), 120, 1920, 840, 240);
    txtMemo = placeControl(new QPlainTextEdit(this), QStringLiteral("txtMemo"), 120, 2160, 4455, 1935);
    // Tab goes on to the next control, as in every other box; it never types
    // a tab character, which would also count as a change of the memo.
    txtMemo->setTabChangesFocus(true);
    limitMemoLength(txtMemo);
    // Never shown: they carry a member's stored names through unchanged.
    lblLastName = placeControl(new QLabel(text::LastName, this), QStringLiteral("lblLastName"), 960, 2760, 1695, 240);
    txtLastName = placeControl(new QLineEdit(this), QStringLiteral("txtLastName"), 960, 3000, 1695, 375);
    lblFirstName = placeControl(new QLabel(text::FirstName, this), QStringLiteral("lblFirstName"), 2760, 2760, 1815,
                                240);
    txtFirstName = placeControl(new QLineEdit(this), QStringLiteral("txtFirstName"), 2760, 3000, 1815, 375);
    // Each box is named by its label, whatever the label says at the time.
    lblPersonalID->setBuddy(txtPersonalID);
    lblName->setBuddy(txtName);
    lblPhoneNumber->setBuddy(txtPhoneNumber);
    lblFaxNumber->setBuddy(txtFaxNumber);
    lblMemo->setBuddy(txtMemo);
    lblLastName->setBuddy(txtLastName);
    lblFirstName->setBuddy(txtFirstName);
    for (QWidget *hidden : {static_cast<QWidget *>(lblLastName), static_cast<QWidget *>(txtLastName),
                            static_cast<QWidget *>(lblFirstName), static_cast<QWidget *>(txtFirstName)})
        hidden->hide();
    lblDateWritingMemo = placeControl(new QLabel(text::DateWritingMemo, this), QStringLiteral("lblDateWritingMemo"),
                                      120, 4200, 4455, 255);

    createButtonArray(this, cmdForm, QStringLiteral("cmdForm"), text::Buttons,
                      {QRect(240, 4680, 1095, 495), QRect(1800, 4680, 1095, 495), QRect(3360, 4680, 1095, 495)},
                      [this](int index) { cmdForm_Click(index); });
    // Enter in a text box presses no button.
    for (QPushButton *button : cmdForm) {
        button->setAutoDefault(false);
        button->setDefault(false);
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
    clickUpdateOkClose(*this, index, [this] { return UpdateData(); });
}

} // namespace vorla
