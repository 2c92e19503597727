// The deadline of every request on a server connection: the one place the
// store's statements pass through on their way to the server.
#include "common/core/DirectoryStore.h"
#include "common/core/RequestWaiter.h"
#include "common/core/ServerAnswerWatch.h"

#include <QAtomicInteger>
#include <QSqlDriver>

#include <cstring>

#include <libpq-fe.h>

namespace {

QAtomicInteger<int> answerDeadline = DirectoryStore::ServerAnswerDeadlineMs;

} // namespace

QList<std::pair<QString, QString>> serverLinkOptions()
{
    return {
        {QStringLiteral("keepalives"), QStringLiteral("1")},
        {QStringLiteral("keepalives_idle"), QStringLiteral("5")},
        {QStringLiteral("keepalives_interval"), QStringLiteral("1")},
        {QStringLiteral("keepalives_count"), QStringLiteral("5")},
        {QStringLiteral("tcp_user_timeout"), QStringLiteral("10000")},
    };
}

void DirectoryStore::setServerAnswerDeadlineMs(int milliseconds)
{
    answerDeadline.storeRelaxed(std::max(1, milliseconds));
}

int DirectoryStore::serverAnswerDeadlineMs()
{
    return answerDeadline.loadRelaxed();
}

int DirectoryStore::serverSocketOf(const QSqlDatabase &database)
{
    if (!database.isValid() || !database.driver())
        return -1;
    const QVariant handle = database.driver()->handle();
    // QPSQL names the handle's type by libpq's struct.
    if (!handle.isValid()
        || (std::strcmp(handle.typeName(), "pg_conn*") != 0 && std::strcmp(handle.typeName(), "PGconn*") != 0))
        return -1;
    PGconn *connection = *static_cast<PGconn *const *>(handle.constData());
    return connection ? PQsocket(connection) : -1;
}

int DirectoryStore::requestDeadlineMs() const
{
    // Inside a writer's transaction any statement may wait for the writers'
    // turn or a row another writer holds, up to the lock timeout, and the
    // server says nothing while it waits.
    const int deadline = serverAnswerDeadlineMs();
    return m_inTransaction && !m_readOnly ? deadline + busyTimeoutMs() : deadline;
}

bool DirectoryStore::answered(const std::function<bool()> &request)
{
    if (!m_server)
        return requestWaiter().wait(request);
    ServerAnswerWatch watch(serverSocketOf(m_database), requestDeadlineMs());
    const bool done = requestWaiter().wait(request);
    watch.disarm();
    if (watch.fired())
        throwUnanswered();
    return done;
}

void DirectoryStore::throwUnanswered()
{
    // The connection is closed, never given back: its socket is shut. The
    // idle connections beside it reach the same silent server, and each
    // would make the next request wait its deadline out once more.
    m_broken = true;
    closeIdleConnections();
    throw DatabaseError(
        DatabaseError::Kind::NoAnswer,
        QStringLiteral("the database server did not answer within %1 s").arg(double(requestDeadlineMs()) / 1000.0));
}
