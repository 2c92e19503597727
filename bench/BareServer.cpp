#include "bench/BareServer.h"

#include <stdexcept>
#include <string>

namespace bare_server {

Connection connect(const QString &location)
{
    Connection connection(PQconnectdb(location.toUtf8().constData()), &PQfinish);
    if (PQstatus(connection.get()) != CONNECTION_OK)
        throw std::runtime_error(PQerrorMessage(connection.get()));
    return connection;
}

Result exec(PGconn *connection, const QByteArray &sql, ExecStatusType expected)
{
    Result result(PQexec(connection, sql.constData()), &PQclear);
    if (PQresultStatus(result.get()) != expected)
        throw std::runtime_error(std::string(sql.constData()) + ": " + PQerrorMessage(connection));
    return result;
}

} // namespace bare_server
