#include "common/core/StoreIndexCheck.h"

#include "common/core/RequestWaiter.h"
#include "common/core/StoreStatements.h"

#include <QByteArray>
#include <QHashFunctions>
#include <QList>

#include <sqlite3.h>

#include <cstring>

using namespace store_sqlite;

namespace {

// A read transaction around the passes, so that no writer commits between
// them; inside the caller's own transaction it adds nothing.
class ReadTransaction {
public:
    explicit ReadTransaction(sqlite3 *connection) : m_connection(connection)
    {
        m_own = sqlite3_get_autocommit(connection) != 0
                && sqlite3_exec(connection, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~ReadTransaction()
    {
        if (m_own)
            sqlite3_exec(m_connection, "COMMIT", nullptr, nullptr, nullptr);
    }
    ReadTransaction(const ReadTransaction &) = delete;
    ReadTransaction &operator=(const ReadTransaction &) = delete;

private:
    sqlite3 *m_connection;
    bool m_own = false;
};

struct PreparedStatement {
    sqlite3_stmt *statement = nullptr;
    explicit PreparedStatement(sqlite3 *connection, const QByteArray &sql)
    {
        if (sqlite3_prepare_v2(connection, sql.constData(), int(sql.size()), &statement, nullptr) != SQLITE_OK)
            statement = nullptr;
    }
    ~PreparedStatement() { sqlite3_finalize(statement); }
    PreparedStatement(const PreparedStatement &) = delete;
    PreparedStatement &operator=(const PreparedStatement &) = delete;
};

QByteArray quotedName(const unsigned char *name)
{
    QByteArray quoted(reinterpret_cast<const char *>(name));
    quoted.replace('"', "\"\"");
    return '"' + quoted + '"';
}

// The quick check; its first step takes the read lock, and may wait for
// it, through the request waiter as every other request of the store does.
bool passesQuickCheck(sqlite3 *connection)
{
    sqlite3_stmt *statement = nullptr;
    int result = SQLITE_OK;
    requestWaiter().wait([&] {
        result = sqlite3_prepare_v2(connection, "PRAGMA quick_check(1)", -1, &statement, nullptr);
        if (result == SQLITE_OK)
            result = sqlite3_step(statement);
        return result == SQLITE_ROW || result == SQLITE_DONE;
    });
    const bool sound = result == SQLITE_ROW
                       && std::strcmp(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)), "ok") == 0;
    sqlite3_finalize(statement);
    return sound;
}

quint64 mixed(quint64 value)
{
    value ^= value >> 33;
    value *= 0xff51afd7ed558ccdULL;
    value ^= value >> 33;
    value *= 0xc4ceb93fe53ec49bULL;
    value ^= value >> 33;
    return value;
}

struct Fold {
    qint64 rows = 0;
    quint64 sum = 0;
    bool complete = false;
};

// Every row the statement yields, its columns hashed by type and value,
// folded into a count and a sum.
Fold foldRows(sqlite3_stmt *statement)
{
    Fold fold;
    if (!statement)
        return fold;
    const int columns = sqlite3_column_count(statement);
    int result;
    while ((result = sqlite3_step(statement)) == SQLITE_ROW) {
        quint64 hash = quint64(columns);
        for (int column = 0; column < columns; ++column) {
            const int type = sqlite3_column_type(statement, column);
            hash = mixed(hash + quint64(type));
            switch (type) {
            case SQLITE_INTEGER:
                hash = mixed(hash ^ quint64(sqlite3_column_int64(statement, column)));
                break;
            case SQLITE_FLOAT: {
                const double value = sqlite3_column_double(statement, column);
                quint64 bits = 0;
                std::memcpy(&bits, &value, sizeof bits);
                hash = mixed(hash ^ bits);
                break;
            }
            case SQLITE_TEXT:
            case SQLITE_BLOB: {
                const void *bytes = type == SQLITE_TEXT
                                        ? static_cast<const void *>(sqlite3_column_text(statement, column))
                                        : sqlite3_column_blob(statement, column);
                const int size = sqlite3_column_bytes(statement, column);
                hash = mixed(hash ^ quint64(qHashBits(bytes, std::size_t(size), size_t(hash))));
                break;
            }
            default:
                break;
            }
        }
        ++fold.rows;
        fold.sum += mixed(hash);
    }
    fold.complete = result == SQLITE_DONE;
    return fold;
}

// Whether the index holds exactly the rows of its table; false also when
// it is one this does not compare.
bool indexAgrees(sqlite3 *connection, const unsigned char *table, const unsigned char *index)
{
    PreparedStatement columns(connection, "SELECT cid, name FROM pragma_index_info(?) ORDER BY seqno");
    if (!columns.statement)
        return false;
    sqlite3_bind_text(columns.statement, 1, reinterpret_cast<const char *>(index), -1, SQLITE_TRANSIENT);
    QByteArray selected;
    while (sqlite3_step(columns.statement) == SQLITE_ROW) {
        if (sqlite3_column_int(columns.statement, 0) < 0)
            return false; // an expression
        selected += quotedName(sqlite3_column_text(columns.statement, 1)) + ", ";
    }
    if (selected.isEmpty())
        return false;
    selected = "SELECT " + selected + "rowid FROM " + quotedName(table);
    PreparedStatement rows(connection, selected + " NOT INDEXED");
    PreparedStatement entries(connection, selected + " INDEXED BY " + quotedName(index));
    const Fold inTable = foldRows(rows.statement);
    const Fold inIndex = foldRows(entries.statement);
    return inTable.complete && inIndex.complete && inTable.rows == inIndex.rows && inTable.sum == inIndex.sum;
}

} // namespace

bool passesOrderedCheck(sqlite3 *connection)
{
    if (!connection)
        return false;
    const ReadTransaction transaction(connection);
    if (!passesQuickCheck(connection))
        return false;
    PreparedStatement indexes(
        connection, "SELECT tables.name, list.name, list.\"unique\", list.partial FROM sqlite_schema AS tables, "
                    "pragma_index_list(tables.name) AS list WHERE tables.type = 'table'");
    if (!indexes.statement)
        return false;
    int result;
    while ((result = sqlite3_step(indexes.statement)) == SQLITE_ROW) {
        if (sqlite3_column_int(indexes.statement, 2) != 0 || sqlite3_column_int(indexes.statement, 3) != 0)
            return false;
        if (!indexAgrees(connection, sqlite3_column_text(indexes.statement, 0),
                         sqlite3_column_text(indexes.statement, 1)))
            return false;
    }
    return result == SQLITE_DONE;
}
