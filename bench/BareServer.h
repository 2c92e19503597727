#pragma once

#include <QByteArray>
#include <QString>

#include <libpq-fe.h>

#include <memory>

// The limits' own connection to a server: bare libpq, nothing of the store.
namespace bare_server {

using Connection = std::unique_ptr<PGconn, decltype(&PQfinish)>;
using Result = std::unique_ptr<PGresult, decltype(&PQclear)>;

// Connects to location; throws with libpq's message when it cannot.
Connection connect(const QString &location);
// Runs sql; throws naming it unless its answer has the expected status.
Result exec(PGconn *connection, const QByteArray &sql, ExecStatusType expected = PGRES_COMMAND_OK);

} // namespace bare_server
