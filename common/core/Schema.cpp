#include "common/core/Schema.h"

namespace schema {

QStringList groupColumns()
{
    return {QStringLiteral("ID"),          QStringLiteral("ParentID"),
            QStringLiteral("PersonalID"),  QStringLiteral("Name"),
            QStringLiteral("PhoneNumber"), QStringLiteral("FaxNumber"),
            QStringLiteral("SortNumber"),  QStringLiteral("MemberSort")};
}

QStringList memberColumns()
{
    return {QStringLiteral("ID"),         QStringLiteral("ParentID"),
            QStringLiteral("PersonalID"), QStringLiteral("Name"),
            QStringLiteral("LastName"),   QStringLiteral("FirstName"),
            QStringLiteral("PhoneNumber"), QStringLiteral("Memo"),
            QStringLiteral("DateWritingMemo"), QStringLiteral("SortNumber")};
}

QStringList createStatements()
{
    // AUTOINCREMENT keeps IDs from being reused after a delete: a reused ID
    // would silently re-attach orphaned members to a new group.
    return {
        QStringLiteral("CREATE TABLE tblGroup ("
                       "ID INTEGER PRIMARY KEY AUTOINCREMENT,"
                       "ParentID INTEGER NOT NULL DEFAULT 0,"
                       "PersonalID TEXT DEFAULT '',"
                       "Name TEXT DEFAULT '',"
                       "PhoneNumber TEXT DEFAULT '',"
                       "FaxNumber TEXT DEFAULT '',"
                       "SortNumber INTEGER NOT NULL DEFAULT 0,"
                       "MemberSort INTEGER DEFAULT 0)"),
        QStringLiteral("CREATE TABLE tblMember ("
                       "ID INTEGER PRIMARY KEY AUTOINCREMENT,"
                       "ParentID INTEGER NOT NULL DEFAULT 0,"
                       "PersonalID TEXT DEFAULT '',"
                       "Name TEXT DEFAULT '',"
                       "LastName TEXT,"
                       "FirstName TEXT,"
                       "PhoneNumber TEXT DEFAULT '',"
                       "Memo TEXT,"
                       "DateWritingMemo TEXT,"
                       "SortNumber INTEGER NOT NULL DEFAULT 0)"),
        QStringLiteral("CREATE INDEX tblGroup_Parent ON tblGroup (ParentID, SortNumber)"),
        QStringLiteral("CREATE INDEX tblMember_Parent ON tblMember (ParentID, SortNumber)"),
    };
}

} // namespace schema
