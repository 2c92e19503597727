// kobaru ldap sync and kobaru export --ldif: the directory on an OpenLDAP
// server, where desk phones, mail programs and softphones look numbers up.
#include "tools/commands/Commands.h"

#include "common/core/DirectoryStore.h"
#include "common/ldap/LdapConnection.h"
#include "common/ldap/LdapSync.h"
#include "common/ldap/Ldif.h"
#include "manager/logic/ExportTargets.h"

#include <QSaveFile>
#include <QTextStream>

#include <stdexcept>

namespace kobaru {

using namespace vorla;

namespace {

QString requiredText(const CommandArguments &arguments, const QString &name)
{
    const std::optional<QString> value = arguments.textOption(name);
    if (!value)
        throw arguments.missing(name);
    return *value;
}

} // namespace

int runLdap(const CommandArguments &arguments)
{
    const QStringList positional = arguments.positional();
    if (positional.at(0) != QStringLiteral("sync"))
        throw UsageError(QStringLiteral("unknown ldap action: %1 (the one there is: sync)").arg(positional.at(0)));
    const QString &location = positional.at(1);
    if (location.isEmpty())
        throw UsageError(QStringLiteral("the location is empty"));
    LdapSyncRequest request;
    request.uri = requiredText(arguments, QStringLiteral("uri"));
    request.base = requiredText(arguments, QStringLiteral("base"));
    request.bindDn = arguments.text(QStringLiteral("bind-dn"), QString());
    request.passwordFile = arguments.fileOption(QStringLiteral("password-file")).value_or(QString());
    request.startTls = arguments.isSet(QStringLiteral("starttls"));
    request.withMemos = arguments.isSet(QStringLiteral("with-memos"));
    request.dryRun = arguments.isSet(QStringLiteral("dry-run"));
    // A request that could never be sent is refused before the directory
    // is read: as bad arguments where it is written wrong.
    try {
        checkLdapSyncArguments(request);
    } catch (const LdapError &error) {
        throw UsageError(QString::fromStdString(error.what()));
    }
    checkLdapSyncRequest(request);
    LdapSyncCounts counts;
    {
        DirectoryStore store(location, DirectoryStore::Access::ReadOnly);
        checkExportSource(store);
        counts = syncDirectoryToLdap(store, request);
    }
    QTextStream out(stdout);
    for (const QString &line : ldapSyncSummary(counts, request.dryRun))
        out << line << '\n';
    out.flush();
    return 0;
}

void exportLdif(const QString &database, const QString &ldifPath, const QString &base)
{
    if (comparableDn(base).isEmpty())
        throw UsageError(QStringLiteral("--base \"%1\" is no DN").arg(base));
    const StreamedOutput ldif(ldifPath);
    checkOutputs(database, {ldif.path()});
    QByteArray content;
    {
        DirectoryStore store(database, DirectoryStore::Access::ReadOnly);
        checkExportSource(store);
        content = makeLdif(base, wantedEntries(store, LdapEntryOptions{}));
    }
    QSaveFile file(ldif.path());
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.commit())
        throw std::runtime_error("cannot write " + ldifPath.toStdString() + ": " + file.errorString().toStdString());
    ldif.send();
}

} // namespace kobaru
