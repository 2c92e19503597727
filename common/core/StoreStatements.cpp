#include "common/core/StoreStatements.h"

#include <QSqlDriver>

#include <sqlite3.h>

#include <cstring>

namespace store_sqlite {

sqlite3 *handleOf(const QSqlDatabase &database)
{
    const QVariant handle = database.driver()->handle();
    if (!handle.isValid() || std::strcmp(handle.typeName(), "sqlite3*") != 0)
        throw DatabaseError(DatabaseError::Kind::Failed, QStringLiteral("not an SQLite connection"));
    return *static_cast<sqlite3 *const *>(handle.constData());
}

DatabaseError errorOf(sqlite3 *connection, int result)
{
    const QString detail = QString::fromUtf8(sqlite3_errmsg(connection));
    switch (result & 0xFF) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return DatabaseError(DatabaseError::Kind::Locked, detail);
    case SQLITE_NOTADB:
        return DatabaseError(DatabaseError::Kind::NotDirectory, detail, true);
    case SQLITE_CORRUPT:
        return DatabaseError(DatabaseError::Kind::Damaged, detail);
    default:
        return DatabaseError(DatabaseError::Kind::Failed, detail);
    }
}

QVariant variantOf(sqlite3_value *value)
{
    switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_value_int64(value)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_value_double(value));
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char *>(sqlite3_value_blob(value)), sqlite3_value_bytes(value)));
    case SQLITE_NULL:
        return QVariant();
    default:
        return QVariant(
            QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(value)), sqlite3_value_bytes(value)));
    }
}

QStringView textAt(sqlite3_stmt *statement, int column, QString &spare)
{
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_TEXT: {
        const void *text = sqlite3_column_text16(statement, column);
        const int bytes = sqlite3_column_bytes16(statement, column);
        return QStringView(static_cast<const char16_t *>(text), bytes / 2);
    }
    case SQLITE_NULL:
        return QStringView();
    default:
        spare = variantOf(sqlite3_column_value(statement, column)).toString();
        return spare;
    }
}

void StatementDeleter::operator()(sqlite3_stmt *statement) const
{
    sqlite3_finalize(statement);
}

Statement prepare(sqlite3 *connection, const char *sql)
{
    sqlite3_stmt *prepared = nullptr;
    const int result = sqlite3_prepare_v2(connection, sql, -1, &prepared, nullptr);
    Statement statement(prepared);
    if (result != SQLITE_OK)
        throw errorOf(connection, result);
    return statement;
}

} // namespace store_sqlite
