#include "common/ldap/LdapSync.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace {

enum class Scheme { Plain, Tls, Local, Other };

Scheme schemeOf(const QString &uri)
{
    if (uri.startsWith(QStringLiteral("ldap://"), Qt::CaseInsensitive))
        return Scheme::Plain;
    if (uri.startsWith(QStringLiteral("ldaps://"), Qt::CaseInsensitive))
        return Scheme::Tls;
    if (uri.startsWith(QStringLiteral("ldapi://"), Qt::CaseInsensitive))
        return Scheme::Local;
    return Scheme::Other;
}

} // namespace

void checkLdapSyncArguments(const LdapSyncRequest &request)
{
    const Scheme scheme = schemeOf(request.uri);
    if (scheme == Scheme::Other)
        throw LdapError(QStringLiteral("%1 is no ldap://, ldaps:// or ldapi:// URI").arg(request.uri));
    if (request.base.trimmed().isEmpty() || comparableDn(request.base).isEmpty())
        throw LdapError(QStringLiteral("the base \"%1\" is no DN").arg(request.base));
    if (request.startTls && scheme != Scheme::Plain)
        throw LdapError(QStringLiteral("StartTLS goes with an ldap:// URI, not %1").arg(request.uri));
    if (!request.bindDn.isEmpty() && request.passwordFile.isEmpty())
        throw LdapError(QStringLiteral("a bind DN needs a password file"));
    if (request.bindDn.isEmpty() && !request.passwordFile.isEmpty())
        throw LdapError(QStringLiteral("a password file needs a bind DN"));
    if (!request.bindDn.isEmpty() && comparableDn(request.bindDn).isEmpty())
        throw LdapError(QStringLiteral("the bind DN \"%1\" is no DN").arg(request.bindDn));
}

void checkLdapSyncRequest(const LdapSyncRequest &request)
{
    checkLdapSyncArguments(request);
    if (!request.bindDn.isEmpty() && schemeOf(request.uri) == Scheme::Plain && !request.startTls)
        throw LdapError(QStringLiteral("a simple bind over plain ldap:// would send the password in the clear; "
                                       "use ldaps://, StartTLS or ldapi://"));
}

QByteArray readLdapPasswordFile(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat status {};
    if (stat(name.constData(), &status) != 0)
        throw LdapError(QStringLiteral("cannot read the password file %1: %2")
                            .arg(path, QString::fromLocal8Bit(std::strerror(errno))));
    if (!S_ISREG(status.st_mode))
        throw LdapError(QStringLiteral("the password file %1 is no plain file").arg(path));
    if ((status.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        throw LdapError(QStringLiteral("the password file %1 has group or world access (mode %2); "
                                       "it should be u=rw (0600) or less")
                            .arg(path)
                            .arg(status.st_mode & 07777, 4, 8, QLatin1Char('0')));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw LdapError(QStringLiteral("cannot read the password file %1: %2").arg(path, file.errorString()));
    QByteArray password = file.readLine();
    while (password.endsWith('\n') || password.endsWith('\r'))
        password.chop(1);
    if (password.isEmpty())
        throw LdapError(QStringLiteral("the password file %1 is empty").arg(path));
    return password;
}

LdapSyncCounts syncDirectoryToLdap(DirectoryStore &store, const LdapSyncRequest &request)
{
    checkLdapSyncRequest(request);
    return sendToLdap(request, wantedEntries(store, LdapEntryOptions{request.withMemos}));
}

LdapSyncCounts sendToLdap(const LdapSyncRequest &request, const WantedEntries &wanted)
{
    checkLdapSyncRequest(request);
    LdapConnectOptions options;
    options.uri = request.uri;
    options.startTls = request.startTls;
    options.bindDn = request.bindDn;
    if (!request.bindDn.isEmpty())
        options.password = readLdapPasswordFile(request.passwordFile);
    LdapConnection connection(options);
    const LdapSyncPlan plan = planLdapSync(request.base, readOwnEntries(connection, request.base), wanted);
    if (!request.dryRun)
        applyLdapSync(connection, plan);
    return plan.counts;
}
