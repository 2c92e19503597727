#pragma once

#include "manager/logic/LdapSettings.h"

#include <QDialog>

#include <array>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vorla {

// The LDAP settings of the open directory: the server's URI, the base DN,
// the bind DN and the password file (both empty: SASL EXTERNAL), and whether
// the memos go to the server too. OK keeps them for this user; ｷｬﾝｾﾙ
// forgets what was typed. Modal, fixed size.
class frmLdapSettings : public QDialog {
    Q_OBJECT

public:
    frmLdapSettings(QWidget *owner, const QString &location);

    // Shows the window modally (or hands it to the test driver); Accepted
    // once the settings are kept.
    int showModal();
    static void setTestDriver(std::function<void(frmLdapSettings &)> driver);

    LdapSettings settings() const;

private:
    void createControls();
    void cmdForm_Click(int index);

    QString m_location;
    std::array<QLabel *, 4> lblSetting{};
    QLineEdit *txtUri = nullptr;
    QLineEdit *txtBaseDn = nullptr;
    QLineEdit *txtBindDn = nullptr;
    QLineEdit *txtPasswordFile = nullptr;
    QCheckBox *chkWithMemos = nullptr;
    std::array<QPushButton *, 2> cmdForm{};
};

} // namespace vorla
