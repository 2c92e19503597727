#pragma once

#include "common/core/Location.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

// Another program's hold on the directory file, for failure tests. A writer
// holds the write lock, so no one else may begin writing; a reader holds a
// read transaction, so others may write but not commit; an exclusive
// holder keeps everyone else from reading too. On a server only a writer
// holds anyone up (it takes the writers' turn); readers never do.
class DatabaseLock {
public:
    enum class Kind { Writer, Reader, Exclusive };

    // Whether such a hold refuses others there at all.
    static bool holdsUp(const QString &path, Kind kind) { return !isServerLocation(path) || kind == Kind::Writer; }

    DatabaseLock(const QString &path, Kind kind)
    {
        if (isServerLocation(path)) {
            const auto parsed = parseServerLocation(path);
            m_database = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), ConnectionName);
            m_database.setHostName(parsed->host);
            m_database.setPort(parsed->port);
            m_database.setDatabaseName(parsed->databaseName);
            m_database.setUserName(parsed->user);
            m_database.open();
            if (kind == Kind::Writer) {
                QSqlQuery query(m_database);
                query.exec(QStringLiteral("BEGIN"));
                query.exec(QStringLiteral("SELECT Turn FROM tblWriterTurn FOR UPDATE"));
            }
            return;
        }
        m_database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), ConnectionName);
        m_database.setDatabaseName(path);
        m_database.open();
        QSqlQuery query(m_database);
        if (kind == Kind::Exclusive) {
            query.exec(QStringLiteral("BEGIN EXCLUSIVE"));
        } else if (kind == Kind::Writer) {
            query.exec(QStringLiteral("BEGIN IMMEDIATE"));
        } else {
            query.exec(QStringLiteral("BEGIN"));
            query.exec(QStringLiteral("SELECT COUNT(*) FROM tblGroup"));
            query.next();
        }
    }

    ~DatabaseLock() { release(); }

    void release()
    {
        if (!m_database.isValid())
            return;
        {
            QSqlQuery query(m_database);
            query.exec(QStringLiteral("ROLLBACK"));
        }
        m_database.close();
        m_database = QSqlDatabase();
        QSqlDatabase::removeDatabase(ConnectionName);
    }

private:
    static inline const QString ConnectionName = QStringLiteral("test-lock");
    QSqlDatabase m_database;
};
