#include "common/core/DirectoryStore.h"

#include "common/core/Location.h"
#include "common/core/RequestWaiter.h"
#include "common/core/Schema.h"
#include "common/core/StoreBusyWait.h"
#include "common/core/StoreCheckCache.h"
#include "common/core/StoreIndexCheck.h"
#include "common/core/ServerAnswerWatch.h"
#include "common/core/UnicodeLike.h"
#include "common/core/NumberSearch.h"
#include "common/core/WorkingFile.h"

#include <QAtomicInteger>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSqlError>
#include <QSqlDriver>
#include <QUrl>

#include <algorithm>
#include <cstring>
#include <vector>

#include <sqlite3.h>

#include <poll.h>

namespace {

QAtomicInteger<int> busyTimeout = 3000;

// Qt's PostgreSQL driver, which a package of its own holds (libqt6sql6-psql);
// tests name a driver that does not exist to see a machine without it.
QMutex serverDriverMutex;
QString serverDriver = QStringLiteral("QPSQL");

QString serverDriverName()
{
    const QMutexLocker lock(&serverDriverMutex);
    return serverDriver;
}
QAtomicInteger<quint64> connectionCounter;

// SQLite's primary result codes that the programs tell apart.
constexpr int SqliteBusy = 5;
constexpr int SqliteLocked = 6;
constexpr int SqliteReadOnly = 8;
constexpr int SqliteCorrupt = 11;
constexpr int SqliteCantOpen = 14;
constexpr int SqliteNotADatabase = 26;

int primaryCode(const QSqlError &error)
{
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    return ok ? (code & 0xFF) : -1;
}

// The SQLSTATE classes and codes of PostgreSQL that the programs tell apart.
DatabaseError::Kind serverKindOf(const QSqlError &error)
{
    const QString state = error.nativeErrorCode();
    if (state == QLatin1String("55P03") || state == QLatin1String("40P01") || state == QLatin1String("40001"))
        return DatabaseError::Kind::Locked;
    if (state == QLatin1String("42501") || state == QLatin1String("25006"))
        return DatabaseError::Kind::ReadOnly;
    if (state == QLatin1String("42P01") || state == QLatin1String("42703"))
        return DatabaseError::Kind::NotDirectory;
    // Connection lost, server shut down, no such database, login refused.
    if (state.startsWith(QLatin1String("08")) || state.startsWith(QLatin1String("57P"))
        || state.startsWith(QLatin1String("28")) || state == QLatin1String("3D000"))
        return DatabaseError::Kind::Missing;
    return DatabaseError::Kind::Failed;
}

DatabaseError::Kind kindOf(const QSqlError &error)
{
    switch (primaryCode(error)) {
    case SqliteBusy:
    case SqliteLocked:
        return DatabaseError::Kind::Locked;
    case SqliteReadOnly:
        return DatabaseError::Kind::ReadOnly;
    case SqliteNotADatabase:
        return DatabaseError::Kind::NotDirectory;
    case SqliteCorrupt:
        return DatabaseError::Kind::Damaged;
    case SqliteCantOpen:
        return DatabaseError::Kind::Missing;
    default:
        return DatabaseError::Kind::Failed;
    }
}

// A file that starts as SQLite but whose header or pages SQLite cannot make
// sense of.
bool isDamage(const QSqlError &error)
{
    const int code = primaryCode(error);
    return code == SqliteCorrupt || code == SqliteNotADatabase;
}

DatabaseError errorOf(const QSqlError &error, DatabaseError::Kind kind)
{
    return DatabaseError(kind, error.text(), isDamage(error));
}

sqlite3 *handleOf(const QSqlDatabase &database)
{
    const QVariant handle = database.driver()->handle();
    if (!handle.isValid() || std::strcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(handle.constData());
}

// The rows of a check pragma: "ok" alone, or one problem a row.
QStringList problemsOf(QSqlQuery &query)
{
    QStringList rows;
    while (query.next())
        rows << query.value(0).toString();
    query.finish();
    if (rows == QStringList{QStringLiteral("ok")})
        return {};
    return rows;
}

// The first bytes of every SQLite 3 database file. Anything else (an Access
// file, a text file) is refused before SQLite is asked to open it.
bool hasSqliteHeader(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    static const QByteArray header("SQLite format 3\0", 16);
    return file.read(16) == header;
}

// Idle server connections of this thread, each with its prepared
// statements, kept for the next store opened on the same location.
struct IdleConnection {
    QString location;
    QString name;
    QSqlDatabase database;
    std::map<QString, QSqlQuery> statements;
    DirectoryStore::SearchRoutes searchRoutes;
    std::optional<bool> memoColumnsWritable;
    std::set<QByteArray> serverPrepared;
};

// Whether the socket has something to read, or has ended; true as well for
// no socket.
bool hasWaitingInput(int socket)
{
    if (socket < 0)
        return true;
    pollfd waiting{socket, POLLIN | POLLRDHUP, 0};
    return ::poll(&waiting, 1, 0) != 0;
}

// Enough for the nested stores of a walk; more are closed.
constexpr std::size_t MaxIdlePerThread = 4;

struct IdleConnections {
    std::vector<IdleConnection> entries;

    ~IdleConnections() { closeAll(); }

    void closeAll()
    {
        for (IdleConnection &entry : entries) {
            entry.statements.clear();
            entry.database.close();
            entry.database = QSqlDatabase();
            QSqlDatabase::removeDatabase(entry.name);
        }
        entries.clear();
    }
};

IdleConnections &idleConnections()
{
    thread_local IdleConnections connections;
    return connections;
}

// A connect option as libpq reads it inside QPSQL's connection string: the
// value quoted, its quotes and backslashes escaped. QPSQL reads ";" as the
// separator of options, so a value holding one cannot be passed.
QString connectOption(const QString &keyword, const QString &value)
{
    if (value.contains(u';'))
        throw DatabaseError(DatabaseError::Kind::Missing,
                            QStringLiteral("the connection option %1 cannot hold \";\"").arg(keyword));
    QString quoted = value;
    quoted.replace(u'\\', QStringLiteral("\\\\")).replace(u'\'', QStringLiteral("\\'"));
    return keyword + QStringLiteral("='") + quoted + u'\'';
}

// Opens a connection named name to the server of location; throws Missing
// when the location cannot be read or the server cannot be reached or
// refuses the login. The caller removes the connection.
QSqlDatabase connectServer(const QString &locationText, const QString &name)
{
    QString error;
    const std::optional<ServerLocation> location = parseServerLocation(locationText, &error);
    if (!location)
        throw DatabaseError(DatabaseError::Kind::Missing, error);
    // Without the driver Qt would only answer "Driver not loaded"; the
    // package is what the user needs to know.
    const QString driver = serverDriverName();
    if (!QSqlDatabase::isDriverAvailable(driver))
        throw DatabaseError(DatabaseError::Kind::DriverMissing,
                            QStringLiteral("PostgreSQL locations need the package libqt6sql6-psql"));
    QSqlDatabase database = QSqlDatabase::addDatabase(driver, name);
    database.setHostName(location->host);
    database.setPort(location->port);
    database.setDatabaseName(location->databaseName);
    database.setUserName(location->user);
    QStringList options;
    bool hasConnectTimeout = false;
    for (const auto &option : location->options) {
        options << connectOption(option.first, option.second);
        hasConnectTimeout = hasConnectTimeout || option.first == QLatin1String("connect_timeout");
    }
    // A server that does not answer is given as long as a locked file
    // (libpq counts whole seconds, and takes fewer than two as two).
    if (!hasConnectTimeout)
        options << connectOption(QStringLiteral("connect_timeout"),
                                 QString::number(std::max(2, (busyTimeout.loadRelaxed() + 999) / 1000)));
    // A link lost while a connection waits in the pool, or while the server
    // works on a request, is found by TCP within seconds rather than after
    // the kernel's retransmission time (libpq ignores these on a Unix
    // socket). A location's own values stand.
    for (const auto &[keyword, value] : serverLinkOptions()) {
        const bool given = std::any_of(location->options.cbegin(), location->options.cend(),
                                       [&keyword](const auto &option) { return option.first == keyword; });
        if (!given)
            options << connectOption(keyword, value);
    }
    // The directory's statements read a few rows or some thousands through
    // an index: compiling a plan (JIT) costs more than it saves, tens of
    // milliseconds of the server's time on a search of many hits, spent
    // again by each parallel worker. A location's own options stand.
    if (std::none_of(location->options.cbegin(), location->options.cend(),
                     [](const auto &option) { return option.first == QLatin1String("options"); }))
        options << connectOption(QStringLiteral("options"), QStringLiteral("-c jit=off"));
    database.setConnectOptions(options.join(u';'));
    if (!requestWaiter().wait([&database] { return database.open(); })) {
        // libpq gives no SQLSTATE for a refused connection; the server's
        // message names the privilege, untranslated in every language (the
        // host, which libpq's part of the message names, is left out).
        const QString message = database.lastError().text();
        QString reply = message;
        if (!location->host.isEmpty())
            reply.remove(location->host);
        const bool denied = reply.contains(QLatin1String("CONNECT"));
        throw DatabaseError(denied ? DatabaseError::Kind::Denied : DatabaseError::Kind::Missing,
                            denied ? QStringLiteral("the login may not connect to this directory's database (it "
                                                    "lacks the viewers' grants): %1")
                                         .arg(message)
                                   : message);
    }
    return database;
}

} // namespace

namespace {

// SQLite here is built to read any name that begins with "file:" as a URI,
// so every path goes to it as one, with nothing of the path left to read as
// a parameter.
QString uriWithMode(const QString &path, const QString &mode)
{
    QUrl url = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
    url.setQuery(QStringLiteral("mode=") + mode);
    return url.toString(QUrl::FullyEncoded);
}

} // namespace

QString directoryUri(const QString &path, bool readOnly)
{
    return uriWithMode(path, readOnly ? QStringLiteral("ro") : QStringLiteral("rw"));
}

QString directoryConnectOptions(bool readOnly)
{
    QString options = QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=%1").arg(busyTimeout.loadRelaxed());
    if (readOnly)
        options += QStringLiteral(";QSQLITE_OPEN_READONLY");
    return options;
}

DirectoryStore::DirectoryStore(const QString &path, Access access) : m_path(path), m_server(isServerLocation(path))
{
    if (m_server) {
        // Reads on a server never write; a store opened for reading refuses
        // writes all the same, as on a file.
        m_readOnly = access == Access::ReadOnly;
        openServer();
    } else {
        openFile(access);
    }
}

void DirectoryStore::openServer()
{
    // A kept connection's location was checked for a password when it was
    // made.
    std::vector<IdleConnection> &idle = idleConnections().entries;
    for (std::size_t i = idle.size(); i-- > 0;) {
        if (idle[i].location != m_path)
            continue;
        IdleConnection entry = std::move(idle[i]);
        idle.erase(idle.begin() + std::ptrdiff_t(i));
        // A connection the server has dropped (a restart, an idle timeout,
        // its backend ended) has the server's last words or the end of the
        // stream waiting on its socket; one with nothing to read is taken
        // as it is. Anything else gets one round trip, which tells a live
        // connection from a dropped one; a dropped one is closed and a new
        // one made.
        bool alive = !hasWaitingInput(serverSocketOf(entry.database));
        bool unanswered = false;
        if (!alive) {
            ServerAnswerWatch watch(serverSocketOf(entry.database), serverAnswerDeadlineMs());
            QSqlQuery ping(entry.database);
            alive = requestWaiter().wait([&ping] { return ping.exec(QStringLiteral("SELECT 1")); });
            watch.disarm();
            unanswered = watch.fired();
        }
        if (alive) {
            m_connectionName = entry.name;
            m_database = entry.database;
            m_statements = std::move(entry.statements);
            m_searchRoutes = entry.searchRoutes;
            m_memoColumnsWritable = entry.memoColumnsWritable;
            m_serverPrepared = std::move(entry.serverPrepared);
            return;
        }
        entry.statements.clear();
        entry.database.close();
        entry.database = QSqlDatabase();
        QSqlDatabase::removeDatabase(entry.name);
        if (unanswered)
            throwUnanswered();
        break;
    }

    if (locationHasPassword(m_path))
        throw DatabaseError(DatabaseError::Kind::Missing,
                            QStringLiteral("a password may not be written into the location"));
    m_connectionName = QStringLiteral("kobaru-%1").arg(connectionCounter.fetchAndAddRelaxed(1));
    try {
        m_database = connectServer(m_path, m_connectionName);
        checkSchema();
    } catch (...) {
        m_broken = true;
        closeConnection();
        throw;
    }
}

void DirectoryStore::openFile(Access access)
{
    const QString &path = m_path;
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists())
        throw DatabaseError(DatabaseError::Kind::Missing, QStringLiteral("no file: %1").arg(path));
    if (!info.isFile() || !hasSqliteHeader(path))
        throw DatabaseError(DatabaseError::Kind::NotDirectory,
                            QStringLiteral("not a directory database: %1").arg(path));
    const bool writable = info.isWritable();
    const bool readOnly = access == Access::ReadOnly || !writable;
    try {
        openConnection(readOnly);
    } catch (const DatabaseError &error) {
        // A writer that died mid-transaction left a journal that only a
        // writing connection can roll back. Rolling it back restores what
        // was last committed; after that the file is read as asked.
        if (!readOnly || !writable || error.kind() != DatabaseError::Kind::ReadOnly)
            throw;
        openConnection(false);
        closeConnection();
        openConnection(true);
    }
}

void DirectoryStore::openConnection(bool readOnly)
{
    m_readOnly = readOnly;
    m_connectionName = QStringLiteral("kobaru-%1").arg(connectionCounter.fetchAndAddRelaxed(1));
    m_database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
    // The destructor does not run for a constructor that throws: a failed
    // open must remove its connection itself, or the file stays open.
    try {
        m_database.setDatabaseName(directoryUri(m_path, readOnly));
        m_database.setConnectOptions(directoryConnectOptions(readOnly));
        if (!requestWaiter().wait([this] { return m_database.open(); })) {
            const QSqlError error = m_database.lastError();
            throw errorOf(error,
                          kindOf(error) == DatabaseError::Kind::Failed ? DatabaseError::Kind::Missing : kindOf(error));
        }
        // The journal mode stays as the file has it: the files the programs
        // create keep the rollback journal, which works on network shares,
        // and a file another tool switched to WAL is used as WAL (changing
        // the mode would write to the file, and waits for no lock). Nor does
        // closing a WAL file checkpoint it, which would rewrite the file
        // after a mere read.
        if (sqlite3 *connection = handleOf(m_database); connection && !readOnly)
            sqlite3_db_config(connection, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        if (sqlite3 *connection = handleOf(m_database))
            store_busy::installPromptBusyWait(connection, busyTimeout.loadRelaxed());
        installUnicodeLike(m_database);
        number_search::installComparableNumber(handleOf(m_database));
        checkSchema();
        // Through bare SQLite on every open; should it fail, the driver's
        // statement names the failure.
        if (sqlite3 *connection = handleOf(m_database);
            !connection || sqlite3_exec(connection, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr) != SQLITE_OK)
            execute(QStringLiteral("PRAGMA synchronous=FULL"));
    } catch (...) {
        closeConnection();
        throw;
    }
}

DirectoryStore::~DirectoryStore()
{
    closeConnection();
}

void DirectoryStore::closeConnection()
{
    if (m_server && !m_broken && !m_inTransaction && m_database.isOpen()) {
        std::vector<IdleConnection> &idle = idleConnections().entries;
        if (idle.size() < MaxIdlePerThread) {
            for (auto &statement : m_statements)
                statement.second.finish();
            idle.push_back({m_path, m_connectionName, m_database, std::move(m_statements), m_searchRoutes,
                            m_memoColumnsWritable, std::move(m_serverPrepared)});
            m_statements.clear();
            m_serverPrepared.clear();
            m_database = QSqlDatabase();
            m_connectionName.clear();
            return;
        }
    }
    m_statements.clear();
    m_serverPrepared.clear();
    if (m_database.isValid())
        m_database.close();
    m_database = QSqlDatabase();
    if (!m_connectionName.isEmpty())
        QSqlDatabase::removeDatabase(m_connectionName);
    m_connectionName.clear();
}

DirectoryStore::DirectoryStore(const QString &location, NewServerDirectory) : m_path(location), m_server(true)
{
    if (locationHasPassword(m_path))
        throw DatabaseError(DatabaseError::Kind::Missing,
                            QStringLiteral("a password may not be written into the location"));
    m_connectionName = QStringLiteral("kobaru-create-%1").arg(connectionCounter.fetchAndAddRelaxed(1));
    // Never taken from the pool nor given back to it: it has seen no tables.
    m_broken = true;
    try {
        m_database = connectServer(m_path, m_connectionName);
    } catch (...) {
        closeConnection();
        throw;
    }
}

void DirectoryStore::createTablesOnServer()
{
    requireDatabaseOwner(false);
    QSqlQuery &database = run(QStringLiteral("SELECT pg_encoding_to_char(encoding), datctype, datlocprovider "
                                             "FROM pg_database WHERE datname = current_database()"));
    if (!database.next())
        throw DatabaseError(DatabaseError::Kind::Failed, QStringLiteral("the database cannot be found"));
    const QString encoding = database.value(0).toString();
    const QString ctype = database.value(1).toString();
    const bool libcLocale = database.value(2).toString() == QLatin1String("c");
    database.finish();
    if (encoding != QLatin1String("UTF8"))
        throw DatabaseError(DatabaseError::Kind::Failed,
                            QStringLiteral("the database's encoding is %1; a directory needs UTF8").arg(encoding));
    if (libcLocale && (ctype == QLatin1String("C") || ctype == QLatin1String("POSIX")))
        throw DatabaseError(DatabaseError::Kind::Failed,
                            QStringLiteral("the database's LC_CTYPE is %1, where lower() and ILIKE fold ASCII letters "
                                           "alone; a directory needs a real character type such as C.UTF-8")
                                .arg(ctype));
    QSqlQuery &tables = run(QStringLiteral("SELECT COUNT(*) FROM information_schema.tables "
                                           "WHERE table_schema = current_schema() AND table_name IN (?, ?)"),
                            {schema::GroupTable.toLower(), schema::MemberTable.toLower()});
    const bool present = tables.next() && tables.value(0).toInt() > 0;
    tables.finish();
    if (present)
        throw DatabaseError(DatabaseError::Kind::Failed,
                            QStringLiteral("the database already holds the directory's tables"));
    for (const QString &statement : schema::serverCreateStatements())
        execute(statement);
    // A server without pg_trgm gets a directory all the same, searched by
    // scans alone.
    const auto [trigramSchema, trigramAvailable] = trigramExtension();
    if (!trigramSchema.isEmpty() || trigramAvailable)
        addSearchIndexes();
    completeServerDirectory(false);
    restrictConnectToNamedRoles();
}

void DirectoryStore::createOnServer(const QString &location, const std::function<void(DirectoryStore &)> &fill)
{
    DirectoryStore store(location, NewServerDirectory{});
    // The tables, their rows and the grants are one transaction: a failure
    // leaves the database as it was.
    Transaction transaction(store);
    store.createTablesOnServer();
    if (fill)
        fill(store);
    transaction.commit();
}

qint64 DirectoryStore::lastIdHandedOut(RowKind kind)
{
    const QString &table = schema::tableOf(kind);
    QSqlQuery &query = m_server
                           ? run(QStringLiteral(
                                     "SELECT COALESCE(pg_sequence_last_value(pg_get_serial_sequence(?, 'id')), 0)"),
                                 {table.toLower()})
                           : run(QStringLiteral("SELECT COALESCE((SELECT seq FROM sqlite_sequence WHERE name = ?), 0)"),
                                 {table});
    const qint64 last = query.next() ? query.value(0).toLongLong() : 0;
    query.finish();
    return last;
}

void DirectoryStore::handOutIdsAfter(RowKind kind, qint64 id)
{
    requireWritable();
    const QString &table = schema::tableOf(kind);
    QSqlQuery &highest = run(QStringLiteral("SELECT COALESCE(MAX(ID), 0) FROM %1").arg(table));
    const qint64 last = std::max(id, highest.next() ? highest.value(0).toLongLong() : 0);
    highest.finish();
    if (last < 1)
        return;
    if (m_server) {
        run(QStringLiteral("SELECT setval(pg_get_serial_sequence(?, 'id'), ?, true)"), {table.toLower(), last})
            .finish();
    } else {
        run(QStringLiteral("DELETE FROM sqlite_sequence WHERE name = ?"), {table}).finish();
        run(QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES (?, ?)"), {table, last}).finish();
    }
}

void DirectoryStore::closeIdleConnections()
{
    idleConnections().closeAll();
}

void DirectoryStore::create(const QString &location, const std::function<void(DirectoryStore &)> &fill)
{
    if (isServerLocation(location))
        createOnServer(location, fill);
    else
        createFile(location, fill);
}

void DirectoryStore::createFile(const QString &path, const std::function<void(DirectoryStore &)> &fill)
{
    if (QFileInfo::exists(path))
        throw DatabaseError(DatabaseError::Kind::Failed, QStringLiteral("%1 exists; it is left alone").arg(path));
    // Locked while this creation lives; what a killed one left is removed.
    WorkingFile working(path);
    const QString buildPath = working.path();
    QString failure;
    const QString name = QStringLiteral("kobaru-create-%1").arg(connectionCounter.fetchAndAddRelaxed(1));
    {
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        database.setDatabaseName(uriWithMode(buildPath, QStringLiteral("rw")));
        database.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI"));
        if (!database.open()) {
            failure = database.lastError().text();
        } else {
            // The rollback journal, which works on network shares where WAL
            // does not.
            QStringList statements{QStringLiteral("PRAGMA journal_mode=DELETE")};
            statements += schema::createStatements();
            for (const QString &statement : statements) {
                QSqlQuery query(database);
                if (!query.exec(statement)) {
                    failure = query.lastError().text();
                    break;
                }
            }
            database.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    if (!failure.isEmpty())
        throw DatabaseError(DatabaseError::Kind::Failed, failure);
    if (fill) {
        DirectoryStore store(buildPath);
        Transaction transaction(store);
        fill(store);
        transaction.commit();
    }
    working.putInPlace();
}

void DirectoryStore::setServerDriverForTesting(const QString &driverName)
{
    const QMutexLocker lock(&serverDriverMutex);
    serverDriver = driverName;
}

void DirectoryStore::setBusyTimeoutMsForTesting(int milliseconds)
{
    busyTimeout.storeRelaxed(milliseconds);
}

int DirectoryStore::busyTimeoutMs()
{
    return busyTimeout.loadRelaxed();
}

namespace {

// Whether the table has every one of the columns, asked of SQLite's own
// picture of the schema, which names tables and columns in any case as
// PRAGMA table_info does: the check runs on every open. False as well when
// SQLite fails or the table is a view, so that the caller's reading gives
// the answer.
bool hasColumns(sqlite3 *connection, const QString &table, const QStringList &columns)
{
    const QByteArray tableName = table.toUtf8();
    for (const QString &column : columns)
        if (sqlite3_table_column_metadata(connection, nullptr, tableName.constData(), column.toUtf8().constData(),
                                          nullptr, nullptr, nullptr, nullptr, nullptr)
            != SQLITE_OK)
            return false;
    return true;
}

} // namespace

void DirectoryStore::checkSchema()
{
    // The usual case, a sound directory, is settled without the Qt SQL
    // driver; anything else is read again below, which names the problem.
    // Reading the schema waits out a lock another program holds: through the
    // request waiter, like every request.
    if (sqlite3 *connection = handleOf(m_database); connection && requestWaiter().wait([connection] {
            return hasColumns(connection, schema::GroupTable, schema::groupColumns())
                   && hasColumns(connection, schema::MemberTable, schema::memberColumns());
        }))
        return;
    const auto requireColumns = [this](const QString &table, const QStringList &columns) {
        QStringList present;
        if (m_server) {
            // Unquoted names are folded to lower case by the server. The
            // columns information_schema.columns shows (those of a table the
            // login owns or may use), read from the catalog itself, which
            // answers in a fraction of the time: every new connection asks.
            QSqlQuery &query = run(QStringLiteral(
                                       "SELECT a.attname FROM pg_catalog.pg_attribute a JOIN pg_catalog.pg_class c "
                                       "ON c.oid = a.attrelid WHERE c.relnamespace = current_schema()::regnamespace "
                                       "AND c.relname = ? AND c.relkind IN ('r', 'v', 'f', 'p') AND a.attnum > 0 "
                                       "AND NOT a.attisdropped AND (pg_has_role(c.relowner, 'USAGE') OR "
                                       "has_column_privilege(c.oid, a.attnum, 'SELECT, INSERT, UPDATE, REFERENCES'))"),
                                   {table.toLower()});
            while (query.next())
                present << query.value(0).toString();
            query.finish();
        } else {
            QSqlQuery &query = run(QStringLiteral("PRAGMA table_info(%1)").arg(table));
            while (query.next())
                present << query.value(1).toString();
            query.finish();
        }
        for (const QString &column : columns) {
            if (present.contains(column, Qt::CaseInsensitive))
                continue;
            // The server shows only the columns the login may use: a table
            // that is there but may not be read lacks a grant, not a field.
            if (m_server) {
                QSqlQuery &readable = run(QStringLiteral("SELECT has_table_privilege(to_regclass(?), 'SELECT')"),
                                          {table.toLower()});
                const bool denied = readable.next() && !readable.value(0).isNull() && !readable.value(0).toBool();
                readable.finish();
                if (denied)
                    throw DatabaseError(
                        DatabaseError::Kind::Denied,
                        QStringLiteral("the login may not read %1 (it lacks the viewers' grants)").arg(table));
            }
            throw DatabaseError(DatabaseError::Kind::NotDirectory,
                                QStringLiteral("%1 has no field %2").arg(table, column));
        }
    };
    requireColumns(schema::GroupTable, schema::groupColumns());
    requireColumns(schema::MemberTable, schema::memberColumns());
}

QSqlQuery &DirectoryStore::prepared(const QString &sql)
{
    auto found = m_statements.find(sql);
    if (found != m_statements.end()) {
        found->second.finish();
        return found->second;
    }
    QSqlQuery query(m_database);
    // A forward-only query on the server streams its rows and holds the
    // connection until read to its end; a server's answers are taken whole
    // instead, so that a walk may run other statements under it as on a file.
    query.setForwardOnly(!m_server);
    if (!answered([&query, &sql] { return query.prepare(sql); }))
        fail(query);
    return m_statements.emplace(sql, query).first->second;
}

QSqlQuery &DirectoryStore::run(const QString &sql, const QVariantList &values)
{
    QSqlQuery &query = prepared(sql);
    for (qsizetype i = 0; i < values.size(); ++i)
        query.bindValue(int(i), values.at(i));
    if (!answered([&query] { return query.exec(); }))
        fail(query);
    return query;
}

QSqlQuery DirectoryStore::walk(const QString &sql)
{
    QSqlQuery query(m_database);
    query.setForwardOnly(!m_server);
    if (!answered([&query, &sql] { return query.exec(sql); }))
        fail(query);
    return query;
}

void DirectoryStore::execute(const QString &sql)
{
    QSqlQuery query(m_database);
    if (!answered([&query, &sql] { return query.exec(sql); }))
        fail(query);
}

void DirectoryStore::fail(const QSqlQuery &query) const
{
    failWith(query.lastError());
}

void DirectoryStore::failWith(const QSqlError &error) const
{
    m_broken = true;
    DatabaseError::Kind kind = m_server ? serverKindOf(error) : kindOf(error);
    if (m_readOnly && kind == DatabaseError::Kind::Failed)
        kind = DatabaseError::Kind::ReadOnly;
    // A store that only reads and may not: the login lacks the grants.
    if (m_server && m_readOnly && error.nativeErrorCode() == QLatin1String("42501"))
        kind = DatabaseError::Kind::Denied;
    // The lock timeout ran out: the message names who holds the turn or the
    // rows.
    if (m_server && error.nativeErrorCode() == QLatin1String("55P03")) {
        const QList<LockHolder> holders = lockHoldersAt(m_path);
        QString detail = error.text();
        for (const LockHolder &holder : holders)
            detail += u'\n' + lockHolderText(holder);
        throw DatabaseError(kind, detail, holders);
    }
    throw errorOf(error, kind);
}

void DirectoryStore::quickCheck()
{
    if (m_server)
        return;
    QSqlQuery query = walk(QStringLiteral("PRAGMA quick_check"));
    refuseProblems(problemsOf(query));
}

void DirectoryStore::fullCheck()
{
    if (m_server)
        return;
    // The ordered passes read each page in turn and need no more cache than
    // the connection has; the pragma's lookups do.
    if (passesOrderedCheck(handleOf(m_database)))
        return;
    const CheckCache cache(handleOf(m_database));
    // The first problem is all the refusal names.
    QSqlQuery query = walk(QStringLiteral("PRAGMA integrity_check(1)"));
    refuseProblems(problemsOf(query));
}

void DirectoryStore::refuseProblems(const QStringList &problems) const
{
    if (problems.isEmpty())
        return;
    // The first problem named, without the heading SQLite puts above them.
    QString first = problems.first();
    for (const QString &line : problems.join(QLatin1Char('\n')).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        if (!line.startsWith(QStringLiteral("***"))) {
            first = line;
            break;
        }
    throw DatabaseError(DatabaseError::Kind::Damaged,
                        QStringLiteral("%1 is damaged (%2); restore it from a backup").arg(m_path, first));
}

QStringList DirectoryStore::integrityCheck()
{
    // The server keeps its pages sound itself; the schema was checked when
    // the store opened.
    if (m_server)
        return {};
    if (passesOrderedCheck(handleOf(m_database)))
        return {};
    const CheckCache cache(handleOf(m_database));
    // Every problem, not the first hundred that the pragma lists unless told.
    QSqlQuery query = walk(QStringLiteral("PRAGMA integrity_check(1000000)"));
    return problemsOf(query);
}

void DirectoryStore::requireWritable() const
{
    if (m_readOnly)
        throw DatabaseError(DatabaseError::Kind::ReadOnly,
                            QStringLiteral("the directory may only be read: %1").arg(m_path));
}

int DirectoryStore::changeRows(const QString &sql, const QVariantList &values)
{
    WriteTurn turn(*this);
    QSqlQuery &query = run(sql, values);
    const int count = query.numRowsAffected();
    query.finish();
    turn.commit();
    return count;
}

DirectoryStore::Transaction::Transaction(DirectoryStore &store) : Transaction(store, Turn::Directory) {}

DirectoryStore::Transaction::Transaction(DirectoryStore &store, Turn turn) : m_store(store)
{
    m_store.requireWritable();
    if (!m_store.m_server) {
        // IMMEDIATE takes the write lock at once, so a cascade never finds
        // the file locked halfway through.
        m_store.execute(QStringLiteral("BEGIN IMMEDIATE"));
        m_store.m_inTransaction = true;
        return;
    }
    m_store.execute(QStringLiteral("BEGIN"));
    m_store.m_inTransaction = true;
    try {
        if (turn == Turn::Directory)
            m_store.takeWritersTurn();
        else
            m_store.setLockTimeout();
    } catch (...) {
        QSqlQuery query(m_store.m_database);
        query.exec(QStringLiteral("ROLLBACK"));
        m_store.m_inTransaction = false;
        throw;
    }
}

DirectoryStore::Transaction::~Transaction()
{
    if (!m_done) {
        QSqlQuery query(m_store.m_database);
        query.exec(QStringLiteral("ROLLBACK"));
        m_store.m_inTransaction = false;
    }
}

void DirectoryStore::Transaction::commit()
{
    for (auto &statement : m_store.m_statements)
        statement.second.finish();
    m_store.execute(QStringLiteral("COMMIT"));
    m_store.m_inTransaction = false;
    m_done = true;
}

DirectoryStore::ReadSnapshot::ReadSnapshot(DirectoryStore &store) : m_store(store)
{
    m_store.execute(m_store.m_server ? QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY")
                                     : QStringLiteral("BEGIN"));
    m_store.m_inTransaction = true;
}

DirectoryStore::ReadSnapshot::~ReadSnapshot()
{
    for (auto &statement : m_store.m_statements)
        statement.second.finish();
    QSqlQuery query(m_store.m_database);
    query.exec(QStringLiteral("ROLLBACK"));
    m_store.m_inTransaction = false;
}

DirectoryStore::WriteTurn::WriteTurn(DirectoryStore &store)
{
    store.requireWritable();
    if (store.m_server && !store.m_inTransaction)
        m_transaction.emplace(store);
}

void DirectoryStore::WriteTurn::commit()
{
    if (m_transaction)
        m_transaction->commit();
}

QString storedDateText(const QDateTime &dateTime)
{
    if (!dateTime.isValid())
        return QString();
    return dateTime.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
}

namespace {

// Reads digits [from, from + count) of text; -1 when one is no ASCII digit.
template <typename Text>
int digitsAt(Text text, int from, int count)
{
    int value = 0;
    for (int i = from; i < from + count; ++i) {
        const char16_t code = text.at(i).unicode();
        if (code < u'0' || code > u'9')
            return -1;
        value = value * 10 + (code - u'0');
    }
    return value;
}

template <typename Text>
bool readPlainStoredDate(Text text, QDate *date, QTime *time)
{
    if (text.size() != 19 || text.at(4) != u'-' || text.at(7) != u'-' || text.at(10) != u'T' || text.at(13) != u':'
        || text.at(16) != u':')
        return false;
    const int year = digitsAt(text, 0, 4);
    const int month = digitsAt(text, 5, 2);
    const int day = digitsAt(text, 8, 2);
    const int hour = digitsAt(text, 11, 2);
    const int minute = digitsAt(text, 14, 2);
    const int second = digitsAt(text, 17, 2);
    if (year < 0 || month < 0 || day < 0 || hour < 0 || minute < 0 || second < 0)
        return false;
    if (!QDate::isValid(year, month, day) || !QTime::isValid(hour, minute, second))
        return false;
    *date = QDate(year, month, day);
    *time = QTime(hour, minute, second);
    return true;
}

} // namespace

bool plainStoredDate(QStringView text, QDate *date, QTime *time)
{
    return readPlainStoredDate(text, date, time);
}

bool plainStoredDate(QLatin1StringView text, QDate *date, QTime *time)
{
    return readPlainStoredDate(text, date, time);
}

QDateTime dateFromStored(const QVariant &value)
{
    if (value.isNull())
        return QDateTime();
    const QString text = value.toString().trimmed();
    QDateTime parsed = QDateTime::fromString(text, Qt::ISODate);
    if (!parsed.isValid())
        parsed = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return parsed;
}
