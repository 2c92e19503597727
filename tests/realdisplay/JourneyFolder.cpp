#include "tests/realdisplay/JourneyFolder.h"

#include "common/core/Cp932.h"
#include "common/core/Location.h"
#include "common/core/Settings.h"
#include "tests/support/ProcessRun.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUuid>

namespace {

template <typename Work>
void withQuery(const QString &path, const QString &sql, const QVariantList &values, Work work)
{
    const QString name = QStringLiteral("journey-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    {
        QSqlDatabase database;
        if (const auto server = parseServerLocation(path); server && isServerLocation(path)) {
            database = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
            database.setHostName(server->host);
            database.setPort(server->port);
            database.setDatabaseName(server->databaseName);
            database.setUserName(server->user);
        } else {
            database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            database.setDatabaseName(path);
            database.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
        }
        if (database.open()) {
            QSqlQuery query(database);
            query.prepare(sql);
            for (const QVariant &value : values)
                query.addBindValue(value);
            if (query.exec())
                work(query);
        }
    }
    QSqlDatabase::removeDatabase(name);
}

} // namespace

JourneyFolder::JourneyFolder(TestBackend backend)
{
    const QString file = m_folder.filePath(QStringLiteral("demo.mdb"));
    ProcessRun demo = runProcess(QStringLiteral(KOBARU_TOOL), {QStringLiteral("demo"), file});
    if (backend == TestBackend::Server && demo.exitCode == 0) {
        m_server = std::make_unique<TestServerDatabase>();
        demo = runProcess(QStringLiteral(KOBARU_TOOL), {QStringLiteral("copy"), file, m_server->location()});
    }
    QFile settings(m_folder.filePath(SettingsFileName));
    m_ready = demo.exitCode == 0 && settings.open(QIODevice::WriteOnly)
              && settings.write(cp932::encode(QStringLiteral("DatabaseFile=%1\r\n").arg(databasePath()))) > 0;
}

JourneyFolder::JourneyFolder(const QString &serverDatabase) : m_serverDatabase(serverDatabase)
{
    const QString file = m_folder.filePath(QStringLiteral("demo.mdb"));
    ProcessRun demo = runProcess(QStringLiteral(KOBARU_TOOL), {QStringLiteral("demo"), file});
    if (demo.exitCode == 0)
        demo = runProcess(QStringLiteral(KOBARU_TOOL), {QStringLiteral("copy"), file, serverDatabase});
    QFile settings(m_folder.filePath(SettingsFileName));
    m_ready = demo.exitCode == 0 && settings.open(QIODevice::WriteOnly)
              && settings.write(cp932::encode(QStringLiteral("DatabaseFile=%1\r\n").arg(databasePath()))) > 0;
}

QString JourneyFolder::databasePath() const
{
    if (!m_serverDatabase.isEmpty())
        return m_serverDatabase;
    return m_server ? m_server->location() : m_folder.filePath(QStringLiteral("demo.mdb"));
}

QVariant JourneyFolder::value(const QString &sql, const QVariantList &values) const
{
    QVariant result;
    withQuery(databasePath(), sql, values, [&](QSqlQuery &query) {
        if (query.next())
            result = query.value(0);
    });
    return result;
}

int JourneyFolder::count(const QString &sql, const QVariantList &values) const
{
    return value(sql, values).toInt();
}

void JourneyFolder::execute(const QString &sql, const QVariantList &values) const
{
    withQuery(databasePath(), sql, values, [](QSqlQuery &) {});
}

int JourneyFolder::groupId(const QString &name) const
{
    return value(QStringLiteral("SELECT ID FROM tblGroup WHERE Name = ?"), {name}).toInt();
}

int JourneyFolder::memberId(const QString &name) const
{
    return value(QStringLiteral("SELECT ID FROM tblMember WHERE Name = ?"), {name}).toInt();
}

int JourneyFolder::groupParent(int id) const
{
    return value(QStringLiteral("SELECT ParentID FROM tblGroup WHERE ID = ?"), {id}).toInt();
}

int JourneyFolder::memberParent(int id) const
{
    return value(QStringLiteral("SELECT ParentID FROM tblMember WHERE ID = ?"), {id}).toInt();
}
