// The reads of a menu window: on a file straight from SQLite, converting
// each field as the Qt SQL driver and the other reads convert it; on a
// server straight from libpq (StoreServerStatements.cpp).
#include "common/core/DirectoryStore.h"

#include "common/core/RequestWaiter.h"
#include "common/core/StoreRowMapping.h"
#include "common/core/StoreStatements.h"

#include <sqlite3.h>

using namespace store_sqlite;

namespace {

constexpr const char *MenuMembersSql = "SELECT ID, Name, PhoneNumber, Memo, DateWritingMemo FROM tblMember "
                                       "WHERE ParentID=? ORDER BY SortNumber ASC, ID ASC";

constexpr const char *MenuGroupSql = "SELECT ID, ParentID, PersonalID, Name, PhoneNumber, FaxNumber, SortNumber, "
                                     "MemberSort FROM tblGroup WHERE ID=?";
constexpr const char *MenuGroupsSql = "SELECT ID, ParentID, PersonalID, Name, PhoneNumber, FaxNumber, SortNumber, "
                                      "MemberSort FROM tblGroup WHERE ParentID=? ORDER BY SortNumber ASC, ID ASC";

// A text field as the other reads give it: NULL as a null text, stored
// empty text as an empty one that is not null. Text is decoded from the
// UTF-8 SQLite keeps, which spares SQLite a converted copy. Qt's decoder
// puts U+FFFD for bytes that are not UTF-8, where SQLite's conversion for
// the Qt SQL driver may differ: text with that character (stored or put),
// and text that opens with a byte order mark, is converted by SQLite.
QString storedText(sqlite3_stmt *statement, int column)
{
    if (sqlite3_column_type(statement, column) == SQLITE_TEXT) {
        const auto *bytes = sqlite3_column_text(statement, column);
        const int size = sqlite3_column_bytes(statement, column);
        if (size == 0)
            return QStringLiteral("");
        const bool bom = size >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF;
        if (!bom) {
            QString text = QString::fromUtf8(reinterpret_cast<const char *>(bytes), size);
            if (!text.contains(QChar::ReplacementCharacter))
                return text;
        }
    }
    QString spare;
    const QStringView text = textAt(statement, column, spare);
    if (text.isNull())
        return QString();
    if (text.isEmpty())
        return QStringLiteral("");
    return text.toString();
}

// An ID as the other reads take it (through qlonglong).
int idAt(sqlite3_stmt *statement, int column)
{
    if (sqlite3_column_type(statement, column) == SQLITE_INTEGER)
        return int(sqlite3_column_int64(statement, column));
    return int(variantOf(sqlite3_column_value(statement, column)).toLongLong());
}

// Whether a memo field reads as text that is not empty: any stored value
// but NULL and empty text or bytes (numbers always read as digits).
bool hasText(sqlite3_stmt *statement, int column)
{
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_NULL:
        return false;
    case SQLITE_TEXT:
    case SQLITE_BLOB:
        return sqlite3_column_bytes(statement, column) > 0;
    default:
        return true;
    }
}

// A number field as the other reads of groups take it (QVariant::toInt).
int numberAt(sqlite3_stmt *statement, int column)
{
    return variantOf(sqlite3_column_value(statement, column)).toInt();
}

// The memo's date by its parts when it is stored as text in the programs'
// own format, else as stored.
void readMemoDate(sqlite3_stmt *statement, int column, MenuMemberRow *member)
{
    const int type = sqlite3_column_type(statement, column);
    if (type == SQLITE_NULL)
        return;
    if (type == SQLITE_TEXT) {
        const auto *bytes = reinterpret_cast<const char *>(sqlite3_column_text(statement, column));
        const int size = sqlite3_column_bytes(statement, column);
        if (plainStoredDate(QLatin1StringView(bytes, size), &member->writtenDate, &member->writtenTime))
            return;
    }
    member->dateWritingMemo = storedText(statement, column);
}

// A row of a bare statement as StoreRowMapping.h reads it.
class SqliteRow {
public:
    explicit SqliteRow(sqlite3_stmt *statement) : m_statement(statement) {}
    int number(int column) const { return numberAt(m_statement, column); }
    int id(int column) const { return idAt(m_statement, column); }
    QString text(int column) const { return storedText(m_statement, column); }
    bool hasText(int column) const { return ::hasText(m_statement, column); }
    void readMemoDate(int column, MenuMemberRow *member) const { ::readMemoDate(m_statement, column, member); }

private:
    sqlite3_stmt *m_statement;
};

// The rows a statement with one bound ID yields, each mapped by recordOf
// (a mapping of StoreRowMapping.h, inlined into the loop). The preparing
// (which may read the schema) and the first step are where SQLite waits out
// a lock another program holds, up to the busy timeout: they go to the
// request waiter like the driver's requests, so a window keeps its busy
// cursor, its F1 and its dropped input meanwhile. The rows that follow are
// read under the lock the first step took, on the calling thread.
template <typename RecordOf>
auto rowsOf(sqlite3 *connection, const char *sql, int id, RecordOf recordOf)
{
    sqlite3_stmt *prepared = nullptr;
    int result = SQLITE_OK;
    requestWaiter().wait([&] {
        result = sqlite3_prepare_v2(connection, sql, -1, &prepared, nullptr);
        if (result == SQLITE_OK) {
            sqlite3_bind_int(prepared, 1, id);
            result = sqlite3_step(prepared);
        }
        return result == SQLITE_ROW || result == SQLITE_DONE;
    });
    const Statement statement(prepared);
    QList<decltype(recordOf(SqliteRow(statement.get())))> rows;
    for (; result == SQLITE_ROW; result = sqlite3_step(statement.get()))
        rows.append(recordOf(SqliteRow(statement.get())));
    if (result != SQLITE_DONE)
        throw errorOf(connection, result);
    return rows;
}

QList<GroupRecord> groupsOf(sqlite3 *connection, const char *sql, int id)
{
    return rowsOf(connection, sql, id, [](const SqliteRow &row) { return store_rows::groupOf(row); });
}

} // namespace

std::optional<GroupRecord> DirectoryStore::menuGroup(int id)
{
    if (m_server)
        return menuGroupOnServer(id);
    QList<GroupRecord> groups = groupsOf(handleOf(m_database), MenuGroupSql, id);
    if (groups.isEmpty())
        return std::nullopt;
    return std::move(groups.first());
}

QList<GroupRecord> DirectoryStore::menuGroupsUnder(int parentId)
{
    if (m_server)
        return menuGroupsUnderOnServer(parentId);
    return groupsOf(handleOf(m_database), MenuGroupsSql, parentId);
}

QList<MenuMemberRow> DirectoryStore::menuMembersUnder(int parentId)
{
    if (m_server)
        return menuMembersOnServer(parentId);
    return rowsOf(handleOf(m_database), MenuMembersSql, parentId,
                  [](const SqliteRow &row) { return store_rows::menuMemberOf(row); });
}
