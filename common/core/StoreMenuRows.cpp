// The read of a menu window's members: straight from SQLite, converting
// each field as the Qt SQL driver and the other reads convert it.
#include "common/core/DirectoryStore.h"

#include "common/core/StoreStatements.h"

#include <QStringDecoder>

#include <sqlite3.h>

using namespace store_sqlite;

namespace {

constexpr const char *MenuMembersSql = "SELECT ID, Name, PhoneNumber, Memo, DateWritingMemo FROM tblMember "
                                       "WHERE ParentID=? ORDER BY SortNumber ASC, ID ASC";

// A text field as the other reads give it: NULL as a null text, stored
// empty text as an empty one that is not null. Text is decoded from the
// UTF-8 SQLite keeps, which spares SQLite a converted copy; bytes that are
// not valid UTF-8 are converted by SQLite as for the Qt SQL driver, whose
// conversion may differ from Qt's for them.
QString storedText(sqlite3_stmt *statement, int column)
{
    if (sqlite3_column_type(statement, column) == SQLITE_TEXT) {
        const auto *bytes = reinterpret_cast<const char *>(sqlite3_column_text(statement, column));
        const int size = sqlite3_column_bytes(statement, column);
        if (size == 0)
            return QStringLiteral("");
        QStringDecoder decoder(QStringConverter::Utf8,
                               QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
        QString text = decoder.decode(QByteArrayView(bytes, size));
        if (!decoder.hasError())
            return text;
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

} // namespace

QList<MenuMemberRow> DirectoryStore::menuMembersUnder(int parentId)
{
    sqlite3 *connection = handleOf(m_database);
    const Statement statement = prepare(connection, MenuMembersSql);
    sqlite3_bind_int(statement.get(), 1, parentId);
    QList<MenuMemberRow> members;
    int result;
    while ((result = sqlite3_step(statement.get())) == SQLITE_ROW) {
        MenuMemberRow member;
        member.id = idAt(statement.get(), 0);
        member.name = storedText(statement.get(), 1);
        member.phoneNumber = storedText(statement.get(), 2);
        member.hasMemo = hasText(statement.get(), 3);
        if (sqlite3_column_type(statement.get(), 4) != SQLITE_NULL)
            member.dateWritingMemo = storedText(statement.get(), 4);
        members.append(std::move(member));
    }
    if (result != SQLITE_DONE)
        throw errorOf(connection, result);
    return members;
}
