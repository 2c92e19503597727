#include "bench/ScratchDatabase.h"

#include "bench/BareServer.h"
#include "common/core/DirectoryStore.h"
#include "common/core/Location.h"

#include <QAtomicInteger>
#include <QCoreApplication>

#include <libpq-fe.h>

ScratchDatabase::ScratchDatabase(const QString &server) : m_server(server)
{
    static QAtomicInteger<int> counter;
    m_name =
        QStringLiteral("kobaru_bench_%1_%2").arg(QCoreApplication::applicationPid()).arg(counter.fetchAndAddRelaxed(1));
    const bare_server::Connection admin = bare_server::connect(m_server);
    bare_server::exec(admin.get(), QStringLiteral("CREATE DATABASE %1 TEMPLATE template0").arg(m_name).toUtf8());
    m_location = serverLocationWithDatabase(m_server, m_name);
}

ScratchDatabase::~ScratchDatabase()
{
    DirectoryStore::closeIdleConnections();
    const bare_server::Connection admin(PQconnectdb(m_server.toUtf8().constData()), &PQfinish);
    PQclear(PQexec(admin.get(), QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_name).toUtf8()));
}
