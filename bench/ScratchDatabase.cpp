#include "bench/ScratchDatabase.h"

#include "common/core/DirectoryStore.h"
#include "common/core/Location.h"

#include <QAtomicInteger>
#include <QCoreApplication>

#include <libpq-fe.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace {

using Connection = std::unique_ptr<PGconn, decltype(&PQfinish)>;

} // namespace

ScratchDatabase::ScratchDatabase(const QString &server) : m_server(server)
{
    static QAtomicInteger<int> counter;
    m_name =
        QStringLiteral("kobaru_bench_%1_%2").arg(QCoreApplication::applicationPid()).arg(counter.fetchAndAddRelaxed(1));
    const Connection admin(PQconnectdb(m_server.toUtf8().constData()), &PQfinish);
    if (PQstatus(admin.get()) != CONNECTION_OK)
        throw std::runtime_error(PQerrorMessage(admin.get()));
    const QByteArray create = QStringLiteral("CREATE DATABASE %1 TEMPLATE template0").arg(m_name).toUtf8();
    const std::unique_ptr<PGresult, decltype(&PQclear)> result(PQexec(admin.get(), create.constData()), &PQclear);
    if (PQresultStatus(result.get()) != PGRES_COMMAND_OK)
        throw std::runtime_error(std::string(create.constData()) + ": " + PQerrorMessage(admin.get()));
    m_location = serverLocationWithDatabase(m_server, m_name);
}

ScratchDatabase::~ScratchDatabase()
{
    DirectoryStore::closeIdleConnections();
    const Connection admin(PQconnectdb(m_server.toUtf8().constData()), &PQfinish);
    PQclear(PQexec(admin.get(), QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_name).toUtf8()));
}
