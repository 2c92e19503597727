#pragma once

// What the store's writers into a server by COPY share: the libpq
// connection under the Qt PostgreSQL driver, its failures as the store's
// errors, COPY's text format, and the writer that sends the rows a
// megabyte a request.
#include "common/core/DatabaseError.h"

#include <QByteArray>
#include <QSqlDatabase>

#include <functional>
#include <memory>

#include <libpq-fe.h>

namespace store_copy {

// Runs one request to the server under the store's answer deadline.
using Answered = std::function<bool(const std::function<bool()> &)>;

// The connection under a Qt PostgreSQL connection; throws when it is none.
PGconn *serverConnectionOf(const QSqlDatabase &database);
// A failed call's error: Missing where the link is lost, Failed otherwise.
DatabaseError serverErrorOf(PGconn *connection, const PGresult *result);

using Result = std::unique_ptr<PGresult, decltype(&PQclear)>;

// COPY's text format: NULL as \N, numbers as digits, text as its bytes
// with backslash, tab, line feed and carriage return escaped.
void appendCopyNull(QByteArray &out);
void appendCopyInteger(QByteArray &out, qint64 value);
void appendCopyReal(QByteArray &out, double value);
void appendCopyText(QByteArray &out, const char *data, int size);

// COPY ... FROM STDIN on a server, a buffer of rows a request. Ended
// without finish(), it makes the server abandon the COPY with the reason
// given, so the transaction fails and its rollback removes what was sent.
// A failure that leaves the link unusable sets broken before it is thrown.
class ServerCopy {
public:
    ServerCopy(PGconn *connection, Answered answered, const QByteArray &copy, const char *abandoned, bool &broken);
    ~ServerCopy();
    ServerCopy(const ServerCopy &) = delete;
    ServerCopy &operator=(const ServerCopy &) = delete;

    // The row being written: its fields appended in COPY's text format,
    // a tab between two, then endRow().
    QByteArray &row() { return m_buffer; }
    void endRow();
    void finish();

private:
    void send();

    PGconn *m_connection;
    Answered m_answered;
    const char *m_abandoned;
    bool &m_broken;
    QByteArray m_buffer;
    bool m_open = false;
};

} // namespace store_copy
