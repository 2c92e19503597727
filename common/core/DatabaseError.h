#pragma once

#include <QString>

#include <stdexcept>

// A directory database that cannot be opened, read or written. Callers catch
// it at the end of an event and report it (or end quietly, as each command
// decides).
class DatabaseError : public std::runtime_error {
public:
    enum class Kind {
        Missing,      // no file at the path
        NotDirectory, // not SQLite, or without the two tables and their fields
        Locked,       // another program holds the file
        ReadOnly,     // a write to a file that may only be read
        Failed,       // any other failure of a statement
    };

    DatabaseError(Kind kind, const QString &detail)
        : std::runtime_error(detail.toStdString()), m_kind(kind), m_detail(detail)
    {
    }

    Kind kind() const { return m_kind; }
    QString detail() const { return m_detail; }

private:
    Kind m_kind;
    QString m_detail;
};
