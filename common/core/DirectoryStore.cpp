#include "common/core/DirectoryStore.h"

#include "common/core/Schema.h"
#include "common/core/UnicodeLike.h"

#include <QAtomicInteger>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlDriver>
#include <QUrl>

#include <cstring>

#include <sqlite3.h>

namespace {

QAtomicInteger<int> busyTimeout = 3000;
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

DirectoryStore::DirectoryStore(const QString &path, Access access) : m_path(path)
{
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
        if (!m_database.open()) {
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
        installUnicodeLike(m_database);
        checkSchema();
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
    m_statements.clear();
    if (m_database.isValid())
        m_database.close();
    m_database = QSqlDatabase();
    if (!m_connectionName.isEmpty())
        QSqlDatabase::removeDatabase(m_connectionName);
    m_connectionName.clear();
}

void DirectoryStore::createEmpty(const QString &path)
{
    if (QFileInfo::exists(path))
        throw DatabaseError(DatabaseError::Kind::Failed, QStringLiteral("file exists: %1").arg(path));
    // Built beside the target under a free name (a file that happens to
    // bear the first choice is not ours to remove) and renamed into place,
    // so a failure never leaves half a database under the chosen name.
    QString buildPath = path + QStringLiteral(".building");
    for (int attempt = 1; QFileInfo::exists(buildPath); ++attempt)
        buildPath = path + QStringLiteral(".building%1").arg(attempt);
    QString failure;
    const QString name = QStringLiteral("kobaru-create-%1").arg(connectionCounter.fetchAndAddRelaxed(1));
    {
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        database.setDatabaseName(uriWithMode(buildPath, QStringLiteral("rwc")));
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
    if (failure.isEmpty() && !QFile::rename(buildPath, path))
        failure = QStringLiteral("cannot write %1").arg(path);
    if (!failure.isEmpty()) {
        QFile::remove(buildPath);
        throw DatabaseError(DatabaseError::Kind::Failed, failure);
    }
}

void DirectoryStore::setBusyTimeoutMsForTesting(int milliseconds)
{
    busyTimeout.storeRelaxed(milliseconds);
}

int DirectoryStore::busyTimeoutMs()
{
    return busyTimeout.loadRelaxed();
}

void DirectoryStore::checkSchema()
{
    const auto requireColumns = [this](const QString &table, const QStringList &columns) {
        QSqlQuery &query = run(QStringLiteral("PRAGMA table_info(%1)").arg(table));
        QStringList present;
        while (query.next())
            present << query.value(1).toString();
        query.finish();
        for (const QString &column : columns)
            if (!present.contains(column, Qt::CaseInsensitive))
                throw DatabaseError(DatabaseError::Kind::NotDirectory,
                                    QStringLiteral("%1 has no field %2").arg(table, column));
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
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        fail(query);
    return m_statements.emplace(sql, query).first->second;
}

QSqlQuery &DirectoryStore::run(const QString &sql, const QVariantList &values)
{
    QSqlQuery &query = prepared(sql);
    for (qsizetype i = 0; i < values.size(); ++i)
        query.bindValue(int(i), values.at(i));
    if (!query.exec())
        fail(query);
    return query;
}

QSqlQuery DirectoryStore::walk(const QString &sql)
{
    QSqlQuery query(m_database);
    query.setForwardOnly(true);
    if (!query.exec(sql))
        fail(query);
    return query;
}

void DirectoryStore::execute(const QString &sql)
{
    QSqlQuery query(m_database);
    if (!query.exec(sql))
        fail(query);
}

void DirectoryStore::fail(const QSqlQuery &query) const
{
    const QSqlError error = query.lastError();
    DatabaseError::Kind kind = kindOf(error);
    if (m_readOnly && kind == DatabaseError::Kind::Failed)
        kind = DatabaseError::Kind::ReadOnly;
    throw errorOf(error, kind);
}

void DirectoryStore::quickCheck()
{
    QSqlQuery query = walk(QStringLiteral("PRAGMA quick_check"));
    const QStringList problems = problemsOf(query);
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

bool DirectoryStore::changedOneRow(QSqlQuery &query) const
{
    const bool changed = query.numRowsAffected() > 0;
    query.finish();
    return changed;
}

DirectoryStore::Transaction::Transaction(DirectoryStore &store) : m_store(store)
{
    m_store.requireWritable();
    // IMMEDIATE takes the write lock at once, so a cascade never finds the
    // file locked halfway through.
    m_store.execute(QStringLiteral("BEGIN IMMEDIATE"));
}

DirectoryStore::Transaction::~Transaction()
{
    if (!m_done) {
        QSqlQuery query(m_store.m_database);
        query.exec(QStringLiteral("ROLLBACK"));
    }
}

void DirectoryStore::Transaction::commit()
{
    for (auto &statement : m_store.m_statements)
        statement.second.finish();
    m_store.execute(QStringLiteral("COMMIT"));
    m_done = true;
}

QString storedDateText(const QDateTime &dateTime)
{
    if (!dateTime.isValid())
        return QString();
    return dateTime.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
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
