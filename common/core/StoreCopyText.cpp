#include "common/core/StoreCopyText.h"

#include <QLocale>
#include <QSqlDriver>
#include <QVariant>

#include <charconv>
#include <cstring>
#include <optional>

namespace store_copy {

namespace {

// How many bytes of COPY data go to the server at a time: large enough
// that round trips cost nothing, small enough that memory stays flat.
constexpr qsizetype CopyBytesPerSend = 1 << 20;

} // namespace

PGconn *serverConnectionOf(const QSqlDatabase &database)
{
    const QVariant handle = database.driver()->handle();
    if (!handle.isValid()
        || (std::strcmp(handle.typeName(), "pg_conn*") != 0 && std::strcmp(handle.typeName(), "PGconn*") != 0))
        throw DatabaseError(DatabaseError::Kind::Failed, QStringLiteral("not a PostgreSQL connection"));
    return *static_cast<PGconn *const *>(handle.constData());
}

DatabaseError serverErrorOf(PGconn *connection, const PGresult *result)
{
    const char *state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    const QString message = QString::fromUtf8(result ? PQresultErrorMessage(result) : PQerrorMessage(connection))
                                .trimmed();
    if ((state && std::strncmp(state, "08", 2) == 0) || PQstatus(connection) != CONNECTION_OK)
        return DatabaseError(DatabaseError::Kind::Missing, message);
    return DatabaseError(DatabaseError::Kind::Failed, message);
}

void appendCopyNull(QByteArray &out)
{
    out.append("\\N", 2);
}

void appendCopyInteger(QByteArray &out, qint64 value)
{
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, end - digits);
}

void appendCopyReal(QByteArray &out, double value)
{
    out.append(QByteArray::number(value, 'g', QLocale::FloatingPointShortest));
}

void appendCopyText(QByteArray &out, const char *data, int size)
{
    int from = 0;
    for (int i = 0; i < size; ++i) {
        const char c = data[i];
        const char *escape = c == '\\' ? "\\\\" : c == '\t' ? "\\t" : c == '\n' ? "\\n" : c == '\r' ? "\\r" : nullptr;
        if (!escape)
            continue;
        out.append(data + from, i - from);
        out.append(escape, 2);
        from = i + 1;
    }
    out.append(data + from, size - from);
}

ServerCopy::ServerCopy(PGconn *connection, Answered answered, const QByteArray &copy, const char *abandoned,
                       bool &broken)
    : m_connection(connection), m_answered(std::move(answered)), m_abandoned(abandoned), m_broken(broken)
{
    PGresult *answer = nullptr;
    m_answered([&] {
        answer = PQexec(m_connection, copy.constData());
        return true;
    });
    const Result result(answer, &PQclear);
    if (PQresultStatus(answer) != PGRES_COPY_IN) {
        if (PQstatus(m_connection) != CONNECTION_OK)
            m_broken = true;
        throw serverErrorOf(m_connection, answer);
    }
    m_open = true;
    m_buffer.reserve(CopyBytesPerSend + (CopyBytesPerSend >> 2));
}

ServerCopy::~ServerCopy()
{
    if (!m_open)
        return;
    if (PQputCopyEnd(m_connection, m_abandoned) == 1)
        while (PGresult *result = PQgetResult(m_connection))
            PQclear(result);
}

void ServerCopy::endRow()
{
    m_buffer.append('\n');
    if (m_buffer.size() >= CopyBytesPerSend)
        send();
}

void ServerCopy::finish()
{
    send();
    m_open = false;
    int ended = -1;
    m_answered([&] {
        ended = PQputCopyEnd(m_connection, nullptr);
        return true;
    });
    if (ended != 1) {
        m_broken = true;
        throw serverErrorOf(m_connection, nullptr);
    }
    std::optional<DatabaseError> failure;
    m_answered([&] {
        while (PGresult *answer = PQgetResult(m_connection)) {
            if (!failure && PQresultStatus(answer) != PGRES_COMMAND_OK)
                failure = serverErrorOf(m_connection, answer);
            PQclear(answer);
        }
        return true;
    });
    if (failure)
        throw *failure;
}

void ServerCopy::send()
{
    if (m_buffer.isEmpty())
        return;
    int sent = -1;
    m_answered([&] {
        sent = PQputCopyData(m_connection, m_buffer.constData(), int(m_buffer.size()));
        return true;
    });
    if (sent != 1) {
        m_broken = true;
        throw serverErrorOf(m_connection, nullptr);
    }
    m_buffer.clear();
}

} // namespace store_copy
