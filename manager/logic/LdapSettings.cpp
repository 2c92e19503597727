#include "manager/logic/LdapSettings.h"

#include "common/core/Location.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QUrl>

#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace vorla {

namespace {

// A file by its absolute path, a server by its URI; percent-encoded, since
// QSettings reads a slash in a section's name as a nesting.
QString sectionOf(const QString &location)
{
    const QString key = isServerLocation(location) ? location : QFileInfo(location).absoluteFilePath();
    return QString::fromLatin1(QUrl::toPercentEncoding(key));
}

} // namespace

QString ldapSettingsPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/kobaru/ldap.ini");
}

LdapSettings readLdapSettings(const QString &location)
{
    QSettings file(ldapSettingsPath(), QSettings::IniFormat);
    file.beginGroup(sectionOf(location));
    LdapSettings settings;
    settings.uri = file.value(QStringLiteral("uri")).toString();
    settings.baseDn = file.value(QStringLiteral("base")).toString();
    settings.bindDn = file.value(QStringLiteral("bindDn")).toString();
    settings.passwordFile = file.value(QStringLiteral("passwordFile")).toString();
    settings.withMemos = file.value(QStringLiteral("withMemos"), false).toBool();
    return settings;
}

void writeLdapSettings(const QString &location, const LdapSettings &settings)
{
    const QString path = ldapSettingsPath();
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        throw std::runtime_error("cannot make the folder " + folder.toStdString());
    // Made for its owner before QSettings writes it: its writes keep the
    // permissions of the file they replace.
    const QByteArray name = QFile::encodeName(path);
    const int made = ::open(name.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (made >= 0)
        ::close(made);
    if (::chmod(name.constData(), 0600) != 0)
        throw std::runtime_error("cannot write " + path.toStdString());
    QSettings file(path, QSettings::IniFormat);
    file.beginGroup(sectionOf(location));
    file.setValue(QStringLiteral("uri"), settings.uri);
    file.setValue(QStringLiteral("base"), settings.baseDn);
    file.setValue(QStringLiteral("bindDn"), settings.bindDn);
    file.setValue(QStringLiteral("passwordFile"), settings.passwordFile);
    file.setValue(QStringLiteral("withMemos"), settings.withMemos);
    file.endGroup();
    file.sync();
    if (file.status() != QSettings::NoError || ::chmod(name.constData(), 0600) != 0)
        throw std::runtime_error("cannot write " + path.toStdString());
}

} // namespace vorla
