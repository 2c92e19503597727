#pragma once

#include <QString>

namespace vorla {

// What Vorla's LDAP sync uses for one directory, kept per user (never beside
// the directory, in a folder every viewer may write to) in
// ~/.config/kobaru/ldap.ini with mode 0600, one section for each
// directory's location.
struct LdapSettings {
    QString uri;
    QString baseDn;
    QString bindDn;
    QString passwordFile;
    bool withMemos = false;

    bool operator==(const LdapSettings &) const = default;
};

// The settings file: kobaru/ldap.ini in the user's configuration folder
// (XDG_CONFIG_HOME, else ~/.config).
QString ldapSettingsPath();

// The settings of the directory at location; empty ones when none are kept.
LdapSettings readLdapSettings(const QString &location);

// Keeps the settings of the directory at location, the file made or left
// readable by its owner only. Throws std::runtime_error naming the file when
// it cannot be written.
void writeLdapSettings(const QString &location, const LdapSettings &settings);

} // namespace vorla
