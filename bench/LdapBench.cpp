// tools.ldap.sync: kobaru's LDAP sync of the benchmark directory into an
// empty base of an OpenLDAP server, against ldapadd of the same entries as
// LDIF (ldapadd sends one add after another over ldapi://), and the
// sync after 1,000 renames, against the first. The server is the one
// KOBARU_BENCH_LDAP names, an ldapi:// URI where this user binds with SASL
// EXTERNAL and may write under dc=kobaru,dc=test
// (scripts/ldap-test-server.sh start FOLDER makes such a server); without
// it the figure is left out. Each run adds its entries under bases of its
// own and leaves them: the server is thrown away after the bench.
#include "bench/Bench.h"

#include "common/core/DirectoryStore.h"
#include "common/ldap/LdapConnection.h"
#include "common/ldap/LdapSync.h"
#include "common/ldap/Ldif.h"
#include "manager/logic/ExportTargets.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTextStream>

#include <stdexcept>

namespace {

constexpr int Changes = 1000;
const QString Suffix = QStringLiteral("dc=kobaru,dc=test");

QString makeBase(const QString &uri, const QString &name)
{
    const QString unit = QStringLiteral("bench-%1-%2-%3")
                             .arg(QCoreApplication::applicationPid())
                             .arg(QDateTime::currentMSecsSinceEpoch())
                             .arg(name);
    const QString base = QStringLiteral("ou=%1,%2").arg(unit, Suffix);
    LdapConnection(LdapConnectOptions{uri, false, {}, {}})
        .add(base, {{"objectClass", {QStringLiteral("organizationalUnit")}}, {"ou", {unit}}});
    return base;
}

// As kobaru ldap sync runs it: the full check of the file, then the sync.
double syncMs(const QString &database, const QString &uri, const QString &base, LdapSyncCounts &counts)
{
    QElapsedTimer timer;
    timer.start();
    DirectoryStore store(database, DirectoryStore::Access::ReadOnly);
    vorla::checkExportSource(store);
    LdapSyncRequest request;
    request.uri = uri;
    request.base = base;
    counts = syncDirectoryToLdap(store, request);
    return double(timer.nsecsElapsed()) / 1e6;
}

double ldapaddMs(const QString &database, const QString &uri, const QString &base, const QString &folder)
{
    const QString ldif = QDir(folder).filePath(QStringLiteral("bench.ldif"));
    {
        DirectoryStore store(database, DirectoryStore::Access::ReadOnly);
        QFile file(ldif);
        const QByteArray content = makeLdif(base, wantedEntries(store, LdapEntryOptions{}));
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
            throw std::runtime_error("cannot write the bench LDIF");
    }
    QProcess ldapadd;
    ldapadd.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    ldapadd.start(QStringLiteral("ldapadd"), {QStringLiteral("-Q"), QStringLiteral("-Y"), QStringLiteral("EXTERNAL"),
                                              QStringLiteral("-H"), uri, QStringLiteral("-f"), ldif});
    if (!ldapadd.waitForFinished(-1) || ldapadd.exitCode() != 0)
        throw std::runtime_error("ldapadd failed: " + ldapadd.readAllStandardError().toStdString());
    return double(timer.nsecsElapsed()) / 1e6;
}

QList<BenchFigure> ldapFigures(const BenchContext &context)
{
    const QString uri = qEnvironmentVariable("KOBARU_BENCH_LDAP");
    if (uri.isEmpty() || !context.wants(QStringLiteral("tools.ldap.sync")))
        return {};
    const QString database = context.freshCopy(QStringLiteral("ldap.mdb"));
    // The server's database grows with every run, so the two take turns
    // (ours, ldapadd, ldapadd, ours) and each figure is the mean of its two.
    LdapSyncCounts first;
    double ours = syncMs(database, uri, makeBase(uri, QStringLiteral("sync")), first);
    double limit = ldapaddMs(database, uri, makeBase(uri, QStringLiteral("ldapadd")), context.workFolder);
    limit = (limit + ldapaddMs(database, uri, makeBase(uri, QStringLiteral("ldapadd")), context.workFolder)) / 2;
    const QString base = makeBase(uri, QStringLiteral("sync"));
    ours = (ours + syncMs(database, uri, base, first)) / 2;
    {
        DirectoryStore store(database);
        int renamed = 0;
        for (int id = 1; renamed < context.scaled(Changes); id += 97) {
            if (store.setName(RowKind::Member, id, QStringLiteral("改名 %1").arg(id)))
                ++renamed;
        }
    }
    LdapSyncCounts second;
    const double changed = syncMs(database, uri, base, second);
    if (second.changed != context.scaled(Changes) || first.added == 0)
        throw std::runtime_error("the LDAP sync's counts are not the bench's");
    return {BenchFigure(QStringLiteral("tools.ldap.sync"), ours, limit,
                        QStringLiteral("entries=%1 changed_ms=%2 changed_share=%3")
                            .arg(first.added)
                            .arg(changed, 0, 'f', 1)
                            .arg(changed / ours, 0, 'f', 3))};
}

const BenchRegistration registration("tools.ldap", ldapFigures);

} // namespace
