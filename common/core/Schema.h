#pragma once

#include "common/core/Records.h"

#include <QString>
#include <QStringList>

// The two tables of a directory database and their fields.
namespace schema {

inline const QString GroupTable = QStringLiteral("tblGroup");
inline const QString MemberTable = QStringLiteral("tblMember");

QStringList groupColumns();
QStringList memberColumns();

// The table and the columns of the rows of one kind.
inline const QString &tableOf(RowKind kind)
{
    return kind == RowKind::Group ? GroupTable : MemberTable;
}
inline QStringList columnsOf(RowKind kind)
{
    return kind == RowKind::Group ? groupColumns() : memberColumns();
}

// Statements that create the tables and their indexes in an empty file.
QStringList createStatements();
// The same tables in a PostgreSQL database: IDs from identity sequences,
// DateWritingMemo the same text as in a file, so copies compare equal.
QStringList serverCreateStatements();

} // namespace schema
