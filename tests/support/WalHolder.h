#pragma once

#include "tests/support/TestFiles.h"

#include <QDateTime>
#include <QFileInfo>
#include <QPair>
#include <QSqlDatabase>
#include <QSqlQuery>

// Another tool holding the file open in WAL mode, as long as it lives.
class WalHolder {
public:
    explicit WalHolder(const QString &path)
    {
        m_database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("wal-holder"));
        m_database.setDatabaseName(path);
        m_database.open();
        QSqlQuery query(m_database);
        query.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
        query.exec(QStringLiteral("SELECT COUNT(*) FROM tblGroup"));
    }
    ~WalHolder()
    {
        m_database.close();
        m_database = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("wal-holder"));
    }
    QString journalMode()
    {
        QSqlQuery query(m_database);
        return query.exec(QStringLiteral("PRAGMA journal_mode")) && query.next() ? query.value(0).toString() : QString();
    }

private:
    QSqlDatabase m_database;
};

// The file's bytes and time: a read must change neither.
QPair<QByteArray, QDateTime> fileState(const QString &path)
{
    return {readBytes(path), QFileInfo(path).fileTime(QFileDevice::FileModificationTime)};
}
