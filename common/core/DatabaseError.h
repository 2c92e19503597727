#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <stdexcept>

// Who holds what a writer on a server waited for in vain (its writers' turn
// or its rows): the login's name and, where the writer may read them, the
// address it connects from (empty for a local socket) and since when it
// holds it (invalid when hidden).
struct LockHolder {
    QString name;
    QString address;
    QDateTime since;
};

// A directory database that cannot be opened, read or written. Callers catch
// it at the end of an event and report it (or end quietly, as each command
// decides).
class DatabaseError : public std::runtime_error {
public:
    enum class Kind {
        Missing,       // no file at the path
        NotDirectory,  // not SQLite, or without the two tables and their fields
        Locked,        // another program holds the file
        ReadOnly,      // a write to a file that may only be read
        Damaged,       // SQLite found the file's pages broken, or a check did
        Failed,        // any other failure of a statement
        DriverMissing, // a server location, and Qt's PostgreSQL driver is not installed
        NoAnswer,      // the server gave no answer within the deadline
        Denied,        // the server's login may not read the directory (no grants)
    };

    // damaged: SQLite itself called the file corrupt or no database although
    // it starts as one (its header or its pages are broken). Kind::Damaged is
    // always damaged.
    DatabaseError(Kind kind, const QString &detail, bool damaged = false)
        : std::runtime_error(detail.toStdString()),
          m_kind(kind),
          m_detail(detail),
          m_damaged(damaged || kind == Kind::Damaged)
    {}
    DatabaseError(Kind kind, const QString &detail, const QList<LockHolder> &holders) : DatabaseError(kind, detail)
    {
        m_holders = holders;
    }

    Kind kind() const { return m_kind; }
    QString detail() const { return m_detail; }
    // The file is broken rather than busy or missing: restoring a backup is
    // the remedy, not waiting for another program.
    bool isDamaged() const { return m_damaged; }
    // A Locked failure on a server: who holds what it waited for, as far as
    // the server told.
    const QList<LockHolder> &lockHolders() const { return m_holders; }

private:
    Kind m_kind;
    QString m_detail;
    bool m_damaged;
    QList<LockHolder> m_holders;
};
