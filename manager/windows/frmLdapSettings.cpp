#include "manager/windows/frmLdapSettings.h"

#include "common/core/MessageService.h"
#include "common/ui/ButtonArray.h"
#include "common/ui/FixedWindow.h"
#include "common/ui/ModalDialog.h"
#include "manager/windows/frmLdapSettingsTexts.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <stdexcept>

namespace vorla {

namespace {

namespace text = frmLdapSettingsTexts;

constexpr int FormWidth = 6600;
constexpr int FormHeight = 3720;
constexpr int LabelLeft = 240;
constexpr int LabelWidth = 1455;
constexpr int BoxLeft = 1800;
constexpr int BoxWidth = 4560;
constexpr int RowHeight = 300;
constexpr int RowStep = 480;

} // namespace

frmLdapSettings::frmLdapSettings(QWidget *owner, const QString &location)
    : QDialog(owner, FixedWindowFlags), m_location(location)
{
    setUpFixedWindow(*this, QStringLiteral("frmLdapSettings"), text::Caption, FormWidth, FormHeight);
    createControls();
    const LdapSettings kept = readLdapSettings(location);
    txtUri->setText(kept.uri);
    txtBaseDn->setText(kept.baseDn);
    txtBindDn->setText(kept.bindDn);
    txtPasswordFile->setText(kept.passwordFile);
    chkWithMemos->setChecked(kept.withMemos);
}

void frmLdapSettings::createControls()
{
    const QString labels[4] = {text::UriLabel, text::BaseDnLabel, text::BindDnLabel, text::PasswordFileLabel};
    const char *boxes[4] = {"txtUri", "txtBaseDn", "txtBindDn", "txtPasswordFile"};
    QLineEdit **fields[4] = {&txtUri, &txtBaseDn, &txtBindDn, &txtPasswordFile};
    for (int row = 0; row < 4; ++row) {
        const int top = 240 + row * RowStep;
        lblSetting[std::size_t(row)] = placeControl(new QLabel(labels[row], this),
                                                    QStringLiteral("lblSetting_%1").arg(row), LabelLeft, top + 30,
                                                    LabelWidth, RowHeight - 60);
        *fields[row] = placeControl(new QLineEdit(this), QLatin1String(boxes[row]), BoxLeft, top, BoxWidth, RowHeight);
        lblSetting[std::size_t(row)]->setBuddy(*fields[row]);
    }
    chkWithMemos = placeControl(new QCheckBox(text::WithMemos, this), QStringLiteral("chkWithMemos"), BoxLeft,
                                240 + 4 * RowStep, BoxWidth, RowHeight);
    createButtonArray(this, cmdForm, QStringLiteral("cmdForm"), text::Buttons,
                      {QRect(3480, 2880, 1215, 495), QRect(5040, 2880, 1215, 495)},
                      [this](int index) { cmdForm_Click(index); });
    cmdForm[0]->setDefault(true);
}

LdapSettings frmLdapSettings::settings() const
{
    return LdapSettings{txtUri->text().trimmed(), txtBaseDn->text().trimmed(), txtBindDn->text().trimmed(),
                        txtPasswordFile->text().trimmed(), chkWithMemos->isChecked()};
}

void frmLdapSettings::cmdForm_Click(int index)
{
    if (index != 0) {
        reject();
        return;
    }
    try {
        writeLdapSettings(m_location, settings());
    } catch (const std::runtime_error &failure) {
        // What was typed stays on screen for another try.
        showMessage(QString::fromStdString(failure.what()), text::Caption, MessageButtons::Ok, MessageIcon::Critical);
        return;
    }
    accept();
}

int frmLdapSettings::showModal()
{
    return execOrDrive(*this, testDriverOf<frmLdapSettings>());
}

void frmLdapSettings::setTestDriver(std::function<void(frmLdapSettings &)> driver)
{
    testDriverOf<frmLdapSettings>() = std::move(driver);
}

} // namespace vorla
