// The rows of a copy from one directory into a new one, moved the engines'
// own quickest ways and never held whole: read from a file with bare SQLite
// or from a server through a cursor, a batch of rows at a time; written to a
// server through COPY, to a file through one prepared bare SQLite INSERT.
// Every field arrives as the Qt SQL driver's copy of it wrote it before.
#include "common/core/DirectoryStore.h"

#include "common/core/Schema.h"
#include "common/core/StoreCopyText.h"
#include "common/core/StoreStatements.h"

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include <libpq-fe.h>
#include <sqlite3.h>

namespace {

using schema::columnsOf;
using schema::tableOf;
using store_copy::Answered;
using store_copy::appendCopyInteger;
using store_copy::appendCopyNull;
using store_copy::appendCopyReal;
using store_copy::appendCopyText;
using store_copy::Result;
using store_copy::serverConnectionOf;
using store_copy::ServerCopy;
using store_copy::serverErrorOf;

// How many rows a server's cursor hands over at a time: large enough that
// round trips cost nothing, small enough that memory stays flat.
constexpr int RowsPerFetch = 5000;

// PostgreSQL's type OIDs of the numbers a directory's columns hold.
constexpr Oid Int8Oid = 20;
constexpr Oid Int2Oid = 21;
constexpr Oid Int4Oid = 23;
constexpr Oid Float4Oid = 700;
constexpr Oid Float8Oid = 701;

// Text16 is a file's text that is not plain UTF-8, in SQLite's own UTF-16
// reading of it, as the Qt SQL driver read it.
enum class FieldType { Null, Integer, Real, Text, Text16, Blob };

// One field of the row being copied; text and blobs view the reader's
// buffers, valid until its next row.
struct Field {
    FieldType type = FieldType::Null;
    qint64 integer = 0;
    double real = 0;
    const char *data = nullptr;
    int size = 0;
    const char16_t *text16 = nullptr;
};

// A file's text field: the stored bytes themselves where they are UTF-8,
// which is every text the programs write (a byte order mark before the
// text included: SQLite's UTF-16 keeps it, and so does the copy); bytes that
// are not UTF-8 as the Qt SQL driver read them, through SQLite's UTF-16,
// which the field then carries (size counting UTF-16 units).
void readFileText(sqlite3_stmt *statement, int column, Field &field)
{
    const char *bytes = reinterpret_cast<const char *>(sqlite3_column_text(statement, column));
    const int length = sqlite3_column_bytes(statement, column);
    if (QByteArrayView(bytes, length).isValidUtf8()) {
        field.type = FieldType::Text;
        field.data = bytes;
        field.size = length;
        return;
    }
    field.type = FieldType::Text16;
    field.text16 = static_cast<const char16_t *>(sqlite3_column_text16(statement, column));
    field.size = sqlite3_column_bytes16(statement, column) / 2;
}

// The rows of a table of a file, in ID order.
class FileRows {
public:
    FileRows(sqlite3 *connection, const QString &sql, int columns)
        : m_connection(connection),
          m_statement(store_sqlite::prepare(connection, sql.toUtf8().constData())),
          m_fields(std::size_t(columns))
    {}

    bool next()
    {
        sqlite3_stmt *statement = m_statement.get();
        const int result = sqlite3_step(statement);
        if (result == SQLITE_DONE)
            return false;
        if (result != SQLITE_ROW)
            throw store_sqlite::errorOf(m_connection, result);
        for (int i = 0; i < int(m_fields.size()); ++i) {
            Field &field = m_fields[std::size_t(i)];
            switch (sqlite3_column_type(statement, i)) {
            case SQLITE_INTEGER:
                field.type = FieldType::Integer;
                field.integer = sqlite3_column_int64(statement, i);
                break;
            case SQLITE_FLOAT:
                field.type = FieldType::Real;
                field.real = sqlite3_column_double(statement, i);
                break;
            case SQLITE_BLOB:
                field.type = FieldType::Blob;
                field.data = static_cast<const char *>(sqlite3_column_blob(statement, i));
                field.size = sqlite3_column_bytes(statement, i);
                break;
            case SQLITE_NULL:
                field.type = FieldType::Null;
                break;
            default:
                readFileText(statement, i, field);
                break;
            }
        }
        return true;
    }
    const std::vector<Field> &fields() const { return m_fields; }

private:
    sqlite3 *m_connection;
    store_sqlite::Statement m_statement;
    std::vector<Field> m_fields;
};

// The rows of a table on a server, in ID order, through a cursor of the
// read transaction: one batch of rows in memory at a time, where a plain
// query would take the whole table into memory first. Every fetch is one
// request under the answer deadline.
class ServerRows {
public:
    ServerRows(PGconn *connection, Answered answered, const QString &sql, int columns)
        : m_connection(connection),
          m_answered(std::move(answered)),
          m_result(nullptr, &PQclear),
          m_fields(std::size_t(columns))
    {
        request(QByteArrayLiteral("DECLARE kobaru_copy NO SCROLL CURSOR FOR ") + sql.toUtf8(), PGRES_COMMAND_OK);
        m_declared = true;
    }

    bool next()
    {
        if (++m_row >= m_rows) {
            if (m_finished) {
                // Closed at once: the next table's copy declares its own.
                if (m_declared)
                    request(QByteArrayLiteral("CLOSE kobaru_copy"), PGRES_COMMAND_OK);
                m_declared = false;
                return false;
            }
            request(QByteArrayLiteral("FETCH FORWARD ") + QByteArray::number(RowsPerFetch)
                        + QByteArrayLiteral(" FROM kobaru_copy"),
                    PGRES_TUPLES_OK);
            m_rows = PQntuples(m_result.get());
            m_row = 0;
            m_finished = m_rows < RowsPerFetch;
            if (m_rows == 0)
                return next();
            m_types.clear();
            for (int i = 0; i < int(m_fields.size()); ++i)
                m_types.push_back(PQftype(m_result.get(), i));
        }
        PGresult *result = m_result.get();
        for (int i = 0; i < int(m_fields.size()); ++i) {
            Field &field = m_fields[std::size_t(i)];
            if (PQgetisnull(result, m_row, i)) {
                field.type = FieldType::Null;
                continue;
            }
            field.data = PQgetvalue(result, m_row, i);
            field.size = PQgetlength(result, m_row, i);
            switch (m_types[std::size_t(i)]) {
            case Int2Oid:
            case Int4Oid:
            case Int8Oid:
                field.type = FieldType::Integer;
                std::from_chars(field.data, field.data + field.size, field.integer);
                break;
            case Float4Oid:
            case Float8Oid:
                field.type = FieldType::Real;
                field.real = std::strtod(field.data, nullptr);
                break;
            default:
                field.type = FieldType::Text;
                break;
            }
        }
        return true;
    }
    const std::vector<Field> &fields() const { return m_fields; }

private:
    void request(const QByteArray &sql, ExecStatusType expected)
    {
        m_result.reset();
        PGresult *answer = nullptr;
        m_answered([&] {
            answer = PQexec(m_connection, sql.constData());
            return true;
        });
        m_result.reset(answer);
        if (PQresultStatus(answer) != expected)
            throw serverErrorOf(m_connection, answer);
    }

    PGconn *m_connection;
    Answered m_answered;
    Result m_result;
    std::vector<Field> m_fields;
    std::vector<Oid> m_types;
    int m_rows = 0;
    int m_row = 0;
    bool m_finished = false;
    bool m_declared = false;
};

void appendCopyField(QByteArray &out, const Field &field)
{
    switch (field.type) {
    case FieldType::Null:
        appendCopyNull(out);
        break;
    case FieldType::Integer:
        appendCopyInteger(out, field.integer);
        break;
    case FieldType::Real:
        appendCopyReal(out, field.real);
        break;
    case FieldType::Text:
    case FieldType::Blob:
        appendCopyText(out, field.data, field.size);
        break;
    case FieldType::Text16: {
        // As the Qt SQL driver sent such text: converted by Qt to UTF-8.
        const QByteArray text = QStringView(field.text16, field.size).toUtf8();
        appendCopyText(out, text.constData(), int(text.size()));
        break;
    }
    }
}

// The rows into a table on a server through COPY.
class ServerInsert {
public:
    explicit ServerInsert(ServerCopy &copy) : m_copy(copy) {}

    void add(const std::vector<Field> &fields)
    {
        QByteArray &row = m_copy.row();
        for (std::size_t i = 0; i < fields.size(); ++i) {
            if (i > 0)
                row.append('\t');
            appendCopyField(row, fields[i]);
        }
        m_copy.endRow();
    }

private:
    ServerCopy &m_copy;
};

// One prepared INSERT into a table of a file, a row a step.
class FileInsert {
public:
    FileInsert(sqlite3 *connection, const QString &sql)
        : m_connection(connection), m_statement(store_sqlite::prepare(connection, sql.toUtf8().constData()))
    {}

    void add(const std::vector<Field> &fields)
    {
        sqlite3_stmt *statement = m_statement.get();
        for (int i = 0; i < int(fields.size()); ++i) {
            const Field &field = fields[std::size_t(i)];
            switch (field.type) {
            case FieldType::Null:
                sqlite3_bind_null(statement, i + 1);
                break;
            case FieldType::Integer:
                sqlite3_bind_int64(statement, i + 1, field.integer);
                break;
            case FieldType::Real:
                sqlite3_bind_double(statement, i + 1, field.real);
                break;
            case FieldType::Text:
                sqlite3_bind_text(statement, i + 1, field.data, field.size, SQLITE_STATIC);
                break;
            case FieldType::Text16:
                sqlite3_bind_text16(statement, i + 1, field.text16, field.size * 2, SQLITE_STATIC);
                break;
            case FieldType::Blob:
                sqlite3_bind_blob(statement, i + 1, field.data, field.size, SQLITE_STATIC);
                break;
            }
        }
        const int result = sqlite3_step(statement);
        sqlite3_reset(statement);
        if (result != SQLITE_DONE)
            throw store_sqlite::errorOf(m_connection, result);
    }

private:
    sqlite3 *m_connection;
    store_sqlite::Statement m_statement;
};

template <typename Rows, typename Target>
int copyEveryRow(Rows &rows, Target &target)
{
    int count = 0;
    while (rows.next()) {
        target.add(rows.fields());
        ++count;
    }
    return count;
}

} // namespace

int DirectoryStore::copyRowsFrom(DirectoryStore &source, RowKind kind)
{
    requireWritable();
    const QString table = tableOf(kind);
    const QStringList columns = columnsOf(kind);
    const QString columnList = columns.join(QStringLiteral(", "));
    const int columnCount = int(columns.size());
    const QString select = QStringLiteral("SELECT %1 FROM %2 ORDER BY ID").arg(columnList, table);
    const auto sourceAnswered = [&source](const std::function<bool()> &request) { return source.answered(request); };
    const auto targetAnswered = [this](const std::function<bool()> &request) { return answered(request); };

    // A cursor lives in a transaction: a source read outside a snapshot
    // gets one of its own.
    std::optional<ReadSnapshot> snapshot;
    if (source.m_server && !source.m_inTransaction)
        snapshot.emplace(source);
    const auto copyInto = [&](auto &target) {
        try {
            if (source.m_server) {
                ServerRows rows(serverConnectionOf(source.m_database), sourceAnswered, select, columnCount);
                return copyEveryRow(rows, target);
            }
            FileRows rows(store_sqlite::handleOf(source.m_database), select, columnCount);
            return copyEveryRow(rows, target);
        } catch (const DatabaseError &) {
            source.m_broken = true;
            throw;
        }
    };

    // The table's indexes are made again after the rows are in, as a
    // restore makes them: an index built once over sorted rows is far
    // quicker than one kept up to date row by row, whose pages no cache
    // holds once the table is large. The engine writes the statements that
    // drop and make them (names quoted as identifiers).
    const QString indexStatements =
        m_server ? QStringLiteral(
            "SELECT CASE WHEN c.conname IS NULL THEN format('DROP INDEX %s', CAST(i.indexrelid AS regclass))"
            " ELSE format('ALTER TABLE %s DROP CONSTRAINT %I', CAST(i.indrelid AS regclass), c.conname) END,"
            " CASE WHEN c.conname IS NULL THEN pg_get_indexdef(i.indexrelid)"
            " ELSE format('ALTER TABLE %s ADD CONSTRAINT %I %s', CAST(i.indrelid AS regclass), c.conname,"
            " pg_get_constraintdef(c.oid)) END"
            " FROM pg_index i LEFT JOIN pg_constraint c ON c.conindid = i.indexrelid AND c.conrelid = i.indrelid"
            " WHERE i.indrelid = CAST(CAST(? AS TEXT) AS regclass) ORDER BY c.conname IS NULL, i.indexrelid")
                 : QStringLiteral("SELECT 'DROP INDEX \"' || replace(name, '\"', '\"\"') || '\"', sql "
                                  "FROM sqlite_master WHERE type = 'index' AND tbl_name = ? "
                                  "AND sql IS NOT NULL ORDER BY rowid");
    QStringList dropping;
    QStringList making;
    QSqlQuery &indexes = run(indexStatements, {table});
    while (indexes.next()) {
        dropping << indexes.value(0).toString();
        making << indexes.value(1).toString();
    }
    indexes.finish();
    for (const QString &statement : std::as_const(dropping))
        execute(statement);

    int count = 0;
    if (!m_server) {
        FileInsert insert(store_sqlite::handleOf(m_database),
                          QStringLiteral("INSERT INTO %1 (%2) VALUES (?%3)")
                              .arg(table, columnList, QStringLiteral(", ?").repeated(columnCount - 1)));
        count = copyInto(insert);
    } else {
        try {
            ServerCopy copy(serverConnectionOf(m_database), targetAnswered,
                            QStringLiteral("COPY %1 (%2) FROM STDIN").arg(table, columnList).toUtf8(),
                            "the copy was abandoned", m_broken);
            ServerInsert insert(copy);
            count = copyInto(insert);
            copy.finish();
        } catch (const DatabaseError &) {
            m_broken = true;
            throw;
        }
    }
    for (const QString &statement : std::as_const(making))
        execute(statement);
    // The planner learns of the rows (and of the values of the indexes'
    // expressions, by which a search page chooses its plan) at once, not
    // once the server's own analysis gets round to the table.
    if (m_server)
        execute(QStringLiteral("ANALYZE %1").arg(table));
    return count;
}
