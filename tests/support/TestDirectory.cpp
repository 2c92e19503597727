#include "tests/support/TestDirectory.h"

#include "common/core/DirectoryStore.h"
#include "common/core/Location.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QAtomicInteger>
#include <QCoreApplication>
#include <QUrl>
#include <QVariant>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

TestBackend testBackend()
{
    return qEnvironmentVariable("KOBARU_TEST_BACKEND") == QLatin1String("server") ? TestBackend::Server
                                                                                  : TestBackend::File;
}

QString testServerLocation()
{
    return qEnvironmentVariable("KOBARU_TEST_PG");
}

namespace {

QAtomicInteger<int> serverDatabaseCounter;

// Runs before the test program's main().
const bool serverRunChecked = [] {
    if (testBackend() == TestBackend::Server && testServerLocation().isEmpty()) {
        std::fprintf(stderr, "no PostgreSQL server for the tests (KOBARU_TEST_PG is not set): skipped\n");
        std::_Exit(SkippedWithoutServer);
    }
    return true;
}();

template <typename Work>
auto withRawConnection(const QString &location, Work work)
{
    const QString name = QStringLiteral("test-raw");
    struct Cleanup {
        QString name;
        ~Cleanup() { QSqlDatabase::removeDatabase(name); }
    } cleanup{name};
    auto result = [&] {
        QSqlDatabase database;
        if (isServerLocation(location)) {
            const auto parsed = parseServerLocation(location);
            if (!parsed)
                throw std::runtime_error("cannot read " + location.toStdString());
            database = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
            database.setHostName(parsed->host);
            database.setPort(parsed->port);
            database.setDatabaseName(parsed->databaseName);
            database.setUserName(parsed->user);
        } else {
            database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            database.setDatabaseName(location);
        }
        if (!database.open())
            throw std::runtime_error(database.lastError().text().toStdString());
        auto value = work(database);
        database.close();
        return value;
    }();
    return result;
}

} // namespace

void executeOn(const QString &location, const QString &sql)
{
    withRawConnection(location, [&](QSqlDatabase &database) {
        QSqlQuery query(database);
        if (!query.exec(sql))
            throw std::runtime_error(query.lastError().text().toStdString());
        return 0;
    });
}

QVariant queryValueOn(const QString &location, const QString &sql)
{
    return withRawConnection(location, [&](QSqlDatabase &database) {
        QSqlQuery query(database);
        if (!query.exec(sql))
            throw std::runtime_error(query.lastError().text().toStdString());
        return query.next() ? query.value(0) : QVariant();
    });
}

QString makeTestLogin(const QString &prefix)
{
    static QAtomicInteger<int> loginCounter;
    const QString name = QStringLiteral("%1_%2_%3")
                             .arg(prefix)
                             .arg(QCoreApplication::applicationPid())
                             .arg(loginCounter.fetchAndAddRelaxed(1));
    executeOn(testServerLocation(), QStringLiteral("CREATE ROLE %1 LOGIN").arg(name));
    return name;
}

QString locationAs(const QString &location, const QString &login)
{
    const std::optional<ServerLocation> parsed = parseServerLocation(location);
    if (!parsed)
        throw std::runtime_error("cannot read " + location.toStdString());
    return QStringLiteral("postgresql://%1@/%2?host=%3")
        .arg(QString::fromLatin1(QUrl::toPercentEncoding(login)), parsed->databaseName, parsed->host);
}

TestServerDatabase::TestServerDatabase(const QString &options)
{
    const QString server = testServerLocation();
    if (server.isEmpty())
        throw std::runtime_error("KOBARU_TEST_PG names no server");
    m_name = QStringLiteral("kobaru_test_%1_%2")
                 .arg(QCoreApplication::applicationPid())
                 .arg(serverDatabaseCounter.fetchAndAddRelaxed(1));
    executeOn(server, QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 %2").arg(m_name, options));
    m_location = serverLocationWithDatabase(server, m_name);
}

TestServerDatabase::~TestServerDatabase()
{
    DirectoryStore::closeIdleConnections();
    try {
        executeOn(testServerLocation(), QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_name));
    } catch (const std::exception &) {
        // A database left behind goes with the server at the end of the run.
    }
}

TestDirectory::TestDirectory() : TestDirectory(testBackend()) {}

TestDirectory::TestDirectory(TestBackend backend)
    : m_backend(backend), m_databasePath(m_folder.filePath(QStringLiteral("directory.mdb")))
{
    if (m_backend == TestBackend::Server) {
        const QString server = testServerLocation();
        if (server.isEmpty())
            throw std::runtime_error("KOBARU_TEST_PG names no server");
        m_serverDatabase = QStringLiteral("kobaru_test_%1_%2")
                               .arg(QCoreApplication::applicationPid())
                               .arg(serverDatabaseCounter.fetchAndAddRelaxed(1));
        executeOn(server, QStringLiteral("CREATE DATABASE %1").arg(m_serverDatabase));
        m_databasePath = serverLocationWithDatabase(server, m_serverDatabase);
    }
    DirectoryStore::create(m_databasePath);
}

TestDirectory::~TestDirectory()
{
    if (m_serverDatabase.isEmpty())
        return;
    DirectoryStore::closeIdleConnections();
    try {
        executeOn(testServerLocation(),
                  QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_serverDatabase));
    } catch (const std::exception &) {
        // A database left behind goes with the server at the end of the run.
    }
}

QString TestDirectory::filePath(const QString &name) const
{
    return m_folder.filePath(name);
}

int TestDirectory::addGroup(int parentId, const QString &name, int sortNumber)
{
    GroupRecord group;
    group.parentId = parentId;
    group.name = name;
    group.sortNumber = sortNumber;
    return addGroup(group);
}

int TestDirectory::addMember(int parentId, const QString &name, const QString &phoneNumber, int sortNumber)
{
    MemberRecord member;
    member.parentId = parentId;
    member.name = name;
    member.phoneNumber = phoneNumber;
    member.memo = QString();
    member.sortNumber = sortNumber;
    return addMember(member);
}

int TestDirectory::addGroup(const GroupRecord &group)
{
    DirectoryStore store(m_databasePath);
    return store.addGroup(group);
}

int TestDirectory::addMember(const MemberRecord &member)
{
    DirectoryStore store(m_databasePath);
    return store.addMember(member);
}

void TestDirectory::execute(const QString &sql) const
{
    executeOn(m_databasePath, sql);
    if (!isServer())
        return;
    // Rows a fixture inserts with their IDs do not move a server's identity
    // sequence as they move a file's: it is moved past them here, so that the
    // store's next row gets a new ID on both.
    for (const QString &table : {QStringLiteral("tblgroup"), QStringLiteral("tblmember")}) {
        try {
            executeOn(m_databasePath,
                      QStringLiteral("SELECT setval(pg_get_serial_sequence('%1', 'id'), highest) FROM "
                                     "(SELECT MAX(ID) AS highest FROM %1) AS t WHERE highest > "
                                     "COALESCE(pg_sequence_last_value(pg_get_serial_sequence('%1', 'id')), 0)")
                          .arg(table));
        } catch (const std::exception &) {
            // The fixture renamed or dropped the table.
        }
    }
}

QVariant TestDirectory::queryValue(const QString &sql) const
{
    return queryValueOn(m_databasePath, sql);
}
