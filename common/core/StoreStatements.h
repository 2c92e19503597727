#pragma once

// The few bare SQLite calls that the reads of many rows use instead of the
// Qt SQL driver, which wraps every field of every row in a QVariant.
#include "common/core/DatabaseError.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringView>
#include <QVariant>

#include <memory>

struct sqlite3;
struct sqlite3_stmt;
struct sqlite3_value;

namespace store_sqlite {

// The connection under a Qt SQLite connection; throws when it is none.
sqlite3 *handleOf(const QSqlDatabase &database);
// The error of a failed call, of the kind the other reads report.
DatabaseError errorOf(sqlite3 *connection, int result);
// A value as the Qt SQL driver hands it over, which the other reads convert.
QVariant variantOf(sqlite3_value *value);

// A text column as a view of the row. Text is viewed where SQLite keeps it
// in UTF-16; other values are converted into spare, as the Qt SQL driver and
// QVariant::toString convert them for the other reads. NULL is a null view.
QStringView textAt(sqlite3_stmt *statement, int column, QString &spare);

struct StatementDeleter {
    void operator()(sqlite3_stmt *statement) const;
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

// A prepared statement; throws when SQLite refuses the text.
Statement prepare(sqlite3 *connection, const char *sql);

} // namespace store_sqlite
