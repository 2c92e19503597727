#pragma once

#include <QString>
#include <QStringList>

// The two tables of a directory database and their fields.
namespace schema {

inline const QString GroupTable = QStringLiteral("tblGroup");
inline const QString MemberTable = QStringLiteral("tblMember");

QStringList groupColumns();
QStringList memberColumns();

// Statements that create the tables and their indexes in an empty file.
QStringList createStatements();
// The same tables in a PostgreSQL database: IDs from identity sequences,
// DateWritingMemo the same text as in a file, so copies compare equal.
QStringList serverCreateStatements();

} // namespace schema
