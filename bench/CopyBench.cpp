// tools.copy.in and tools.copy.out: kobaru copy of the bench directory from
// its file into a fresh database on the server (--location URI), and from the
// server's copy into a new file. The limit of the first checks the file and
// COPYs the same rows with bare SQLite and bare libpq, as psql would, its
// indexes made after the load; the limit of the second reads the rows with
// bare libpq and inserts them with bare SQLite in one transaction, as
// SQLite's .import would. Both routes must leave the same rows (counts and
// a checksum of every field) and the same next IDs.
#include "bench/BareServer.h"
#include "bench/Bench.h"
#include "bench/ScratchDatabase.h"

#include "common/core/DirectoryStore.h"
#include "common/core/Location.h"
#include "common/core/Schema.h"
#include "tools/logic/DirectoryCopy.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <cstring>
#include <memory>
#include <stdexcept>

namespace {

constexpr int Runs = 3;
constexpr int CopyBytesPerSend = 1 << 20;

using bare_server::connect;
using bare_server::Connection;
using bare_server::exec;
using bare_server::Result;

QByteArray columnList(RowKind kind)
{
    return schema::columnsOf(kind).join(QStringLiteral(", ")).toUtf8();
}

QByteArray tableName(RowKind kind)
{
    return schema::tableOf(kind).toUtf8();
}

void appendEscaped(QByteArray &out, const char *data, int size)
{
    int from = 0;
    for (int i = 0; i < size; ++i) {
        const char c = data[i];
        if (c != '\\' && c != '\t' && c != '\n' && c != '\r')
            continue;
        out.append(data + from, i - from);
        out.append('\\');
        out.append(c == '\\' ? '\\' : c == '\t' ? 't' : c == '\n' ? 'n' : 'r');
        from = i + 1;
    }
    out.append(data + from, size - from);
}

qint64 sqliteValue(sqlite3 *database, const QByteArray &sql)
{
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(database, sql.constData(), -1, &statement, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(database));
    const qint64 value = sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int64(statement, 0) : 0;
    sqlite3_finalize(statement);
    return value;
}

// The limit of tools.copy.in: the file checked and its rows COPYed in text
// format, the tables made without their indexes and the indexes after.
void copyInDirectly(const QString &file, const QString &location)
{
    sqlite3 *database = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &database, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        throw std::runtime_error("sqlite3_open_v2 failed");
    const std::unique_ptr<sqlite3, decltype(&sqlite3_close)> owner(database, &sqlite3_close);
    runBareIntegrityCheck(database);
    Connection server = connect(location);
    PGconn *connection = server.get();
    exec(connection, "BEGIN");
    QStringList after;
    // The directory's two tables without their keys, which come after the
    // rows with every other index; any other table as it is.
    for (const QString &statement : schema::serverCreateStatements()) {
        const QString table = statement.section(u' ', 2, 2);
        if (!statement.startsWith(QStringLiteral("CREATE TABLE"))) {
            after << statement;
        } else if (table == schema::GroupTable || table == schema::MemberTable) {
            exec(connection, QString(statement).replace(QStringLiteral(" PRIMARY KEY"), QString()).toUtf8());
            after.prepend(QStringLiteral("ALTER TABLE %1 ADD PRIMARY KEY (ID)").arg(table));
        } else {
            exec(connection, statement.toUtf8());
        }
    }
    // The search indexes a copy makes when the server offers pg_trgm (the
    // test server's character type is the C library's).
    after << QStringLiteral("CREATE EXTENSION IF NOT EXISTS pg_trgm")
          << QStringLiteral("CREATE INDEX tblmember_nametrigram ON tblMember USING gin (Name gin_trgm_ops)")
          << QStringLiteral("CREATE INDEX tblmember_numbertrigram ON tblMember USING gin "
                            "(comparable_number(PhoneNumber) gin_trgm_ops)")
          << DirectoryStore::namePairsFunctionStatement()
          << QStringLiteral("CREATE INDEX tblmember_namepairs ON tblMember USING gin (name_pairs(Name))");
    sqlite3_exec(database, "BEGIN", nullptr, nullptr, nullptr);
    QByteArray buffer;
    buffer.reserve(CopyBytesPerSend + (CopyBytesPerSend >> 2));
    const auto send = [&] {
        if (PQputCopyData(connection, buffer.constData(), int(buffer.size())) != 1)
            throw std::runtime_error(PQerrorMessage(connection));
        buffer.clear();
    };
    for (const RowKind kind : {RowKind::Group, RowKind::Member}) {
        exec(connection, "COPY " + tableName(kind) + " (" + columnList(kind) + ") FROM STDIN", PGRES_COPY_IN);
        sqlite3_stmt *rows = nullptr;
        const QByteArray select = "SELECT " + columnList(kind) + " FROM " + tableName(kind) + " ORDER BY ID";
        if (sqlite3_prepare_v2(database, select.constData(), -1, &rows, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(database));
        const int columns = sqlite3_column_count(rows);
        while (sqlite3_step(rows) == SQLITE_ROW) {
            for (int i = 0; i < columns; ++i) {
                if (i > 0)
                    buffer.append('\t');
                if (sqlite3_column_type(rows, i) == SQLITE_NULL)
                    buffer.append("\\N", 2);
                else
                    appendEscaped(buffer, reinterpret_cast<const char *>(sqlite3_column_text(rows, i)),
                                  sqlite3_column_bytes(rows, i));
            }
            buffer.append('\n');
            if (buffer.size() >= CopyBytesPerSend)
                send();
        }
        sqlite3_finalize(rows);
        if (!buffer.isEmpty())
            send();
        if (PQputCopyEnd(connection, nullptr) != 1)
            throw std::runtime_error(PQerrorMessage(connection));
        while (PGresult *result = PQgetResult(connection)) {
            const bool done = PQresultStatus(result) == PGRES_COMMAND_OK;
            PQclear(result);
            if (!done)
                throw std::runtime_error(PQerrorMessage(connection));
        }
    }
    for (const QString &statement : after)
        exec(connection, statement.toUtf8());
    for (const RowKind kind : {RowKind::Group, RowKind::Member}) {
        const QByteArray table = tableName(kind);
        const qint64 last = std::max(
            sqliteValue(database, "SELECT COALESCE((SELECT seq FROM sqlite_sequence WHERE name = '" + table + "'), 0)"),
            sqliteValue(database, "SELECT COALESCE(MAX(ID), 0) FROM " + table));
        if (last > 0)
            exec(connection,
                 "SELECT setval(pg_get_serial_sequence('" + table.toLower() + "', 'id'), " + QByteArray::number(last)
                     + ", true)",
                 PGRES_TUPLES_OK);
    }
    exec(connection, "COMMIT");
    sqlite3_exec(database, "COMMIT", nullptr, nullptr, nullptr);
}

// The limit of tools.copy.out: the server's rows read whole in one snapshot,
// inserted into a new file in one transaction, its indexes made after.
void copyOutDirectly(const QString &location, const QString &file)
{
    Connection server = connect(location);
    PGconn *connection = server.get();
    exec(connection, "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
    sqlite3 *database = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &database, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        nullptr)
        != SQLITE_OK)
        throw std::runtime_error("sqlite3_open_v2 failed");
    const std::unique_ptr<sqlite3, decltype(&sqlite3_close)> owner(database, &sqlite3_close);
    const auto run = [database](const QByteArray &sql) {
        if (sqlite3_exec(database, sql.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(database));
    };
    run("PRAGMA journal_mode=DELETE");
    QStringList after;
    for (const QString &statement : schema::createStatements()) {
        if (statement.startsWith(QStringLiteral("CREATE TABLE")))
            run(statement.toUtf8());
        else
            after << statement;
    }
    run("BEGIN");
    for (const RowKind kind : {RowKind::Group, RowKind::Member}) {
        const QByteArray table = tableName(kind);
        const Result rows = exec(connection, "SELECT " + columnList(kind) + " FROM " + table + " ORDER BY ID",
                                 PGRES_TUPLES_OK);
        const int columns = PQnfields(rows.get());
        QByteArray marks = "?";
        for (int i = 1; i < columns; ++i)
            marks += ", ?";
        const QByteArray insert = "INSERT INTO " + table + " (" + columnList(kind) + ") VALUES (" + marks + ")";
        sqlite3_stmt *statement = nullptr;
        if (sqlite3_prepare_v2(database, insert.constData(), -1, &statement, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(database));
        std::vector<bool> numbers;
        for (int i = 0; i < columns; ++i)
            numbers.push_back(PQftype(rows.get(), i) == 23 || PQftype(rows.get(), i) == 20);
        for (int row = 0; row < PQntuples(rows.get()); ++row) {
            for (int i = 0; i < columns; ++i) {
                if (PQgetisnull(rows.get(), row, i))
                    sqlite3_bind_null(statement, i + 1);
                else if (numbers[std::size_t(i)])
                    sqlite3_bind_int64(statement, i + 1, std::strtoll(PQgetvalue(rows.get(), row, i), nullptr, 10));
                else
                    sqlite3_bind_text(statement, i + 1, PQgetvalue(rows.get(), row, i), PQgetlength(rows.get(), row, i),
                                      SQLITE_STATIC);
            }
            if (sqlite3_step(statement) != SQLITE_DONE)
                throw std::runtime_error(sqlite3_errmsg(database));
            sqlite3_reset(statement);
        }
        sqlite3_finalize(statement);
        const Result last = exec(connection,
                                 "SELECT COALESCE(pg_sequence_last_value(pg_get_serial_sequence('" + table.toLower()
                                     + "', 'id')), 0)",
                                 PGRES_TUPLES_OK);
        run("UPDATE sqlite_sequence SET seq = max(seq, " + QByteArray(PQgetvalue(last.get(), 0, 0)) + ") WHERE name = '"
            + table + "'");
    }
    for (const QString &statement : std::as_const(after))
        run(statement.toUtf8());
    run("COMMIT");
    exec(connection, "COMMIT");
}

// What both routes must leave on the server: row counts, a checksum of
// every field of every row, the next IDs and the indexes.
QByteArray serverContents(const QString &location)
{
    Connection server = connect(location);
    const Result result = exec(
        server.get(),
        "SELECT (SELECT COUNT(*) FROM tblGroup) || ' ' || (SELECT COUNT(*) FROM tblMember) || ' '"
        " || (SELECT md5(string_agg(CAST(g AS TEXT), E'\\n' ORDER BY ID)) FROM tblGroup g) || ' '"
        " || (SELECT md5(string_agg(CAST(m AS TEXT), E'\\n' ORDER BY ID)) FROM tblMember m) || ' '"
        " || pg_sequence_last_value(pg_get_serial_sequence('tblgroup', 'id')) || ' '"
        " || pg_sequence_last_value(pg_get_serial_sequence('tblmember', 'id')) || ' '"
        " || (SELECT string_agg(indexdef, '; ' ORDER BY indexname) FROM pg_indexes"
        "     WHERE tablename IN ('tblgroup', 'tblmember'))",
        PGRES_TUPLES_OK);
    return QByteArray(PQgetvalue(result.get(), 0, 0));
}

// The same of a file: counts, every field's type and bytes, sqlite_sequence.
QByteArray fileContents(const QString &file)
{
    sqlite3 *database = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &database, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        throw std::runtime_error("sqlite3_open_v2 failed");
    const std::unique_ptr<sqlite3, decltype(&sqlite3_close)> owner(database, &sqlite3_close);
    QCryptographicHash hash(QCryptographicHash::Md5);
    QByteArray counts;
    for (const RowKind kind : {RowKind::Group, RowKind::Member}) {
        sqlite3_stmt *rows = nullptr;
        const QByteArray select = "SELECT " + columnList(kind) + " FROM " + tableName(kind) + " ORDER BY ID";
        sqlite3_prepare_v2(database, select.constData(), -1, &rows, nullptr);
        qint64 count = 0;
        while (sqlite3_step(rows) == SQLITE_ROW) {
            ++count;
            for (int i = 0; i < sqlite3_column_count(rows); ++i) {
                const char type = char('0' + sqlite3_column_type(rows, i));
                hash.addData(QByteArrayView(&type, 1));
                hash.addData(QByteArrayView(static_cast<const char *>(sqlite3_column_blob(rows, i)),
                                            sqlite3_column_bytes(rows, i)));
                hash.addData("|");
            }
        }
        sqlite3_finalize(rows);
        counts += QByteArray::number(count) + ' ';
    }
    return counts + hash.result().toHex() + ' '
           + QByteArray::number(sqliteValue(database, "SELECT seq FROM sqlite_sequence WHERE name = 'tblGroup'")) + ' '
           + QByteArray::number(sqliteValue(database, "SELECT seq FROM sqlite_sequence WHERE name = 'tblMember'"));
}

// The peak runs: SOURCE TARGET.
const PeakRegistration copyInOursPeak("copy-in-ours", [](const QStringList &arguments) {
    copyAsKobaruCopies(arguments.value(0), arguments.value(1));
});
const PeakRegistration copyInLimitPeak("copy-in-limit", [](const QStringList &arguments) {
    copyInDirectly(arguments.value(0), arguments.value(1));
});
const PeakRegistration copyOutOursPeak("copy-out-ours", [](const QStringList &arguments) {
    copyAsKobaruCopies(arguments.value(0), arguments.value(1));
});
const PeakRegistration copyOutLimitPeak("copy-out-limit", [](const QStringList &arguments) {
    copyOutDirectly(arguments.value(0), arguments.value(1));
});

// Milliseconds of the best of the runs of one route, each into a fresh
// target that prepare makes outside the timing.
double bestIntoFresh(const std::function<QString()> &prepare, const std::function<void(const QString &)> &copy,
                     const std::function<void(const QString &)> &keep)
{
    double best = -1;
    for (int run = 0; run < Runs; ++run) {
        const QString target = prepare();
        QElapsedTimer timer;
        timer.start();
        copy(target);
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        best = best < 0 ? ms : std::min(best, ms);
        keep(target);
    }
    return best;
}

QList<BenchFigure> copyFigures(const BenchContext &context)
{
    if (context.location.isEmpty())
        return {};
    QList<BenchFigure> figures;

    {
        BenchFigure figure{QStringLiteral("tools.copy.in")};
        QByteArray oursContents;
        QByteArray limitContents;
        std::unique_ptr<ScratchDatabase> target;
        const auto fresh = [&] {
            target.reset();
            target = std::make_unique<ScratchDatabase>(context.location);
            return target->location();
        };
        figure.oursMs = bestIntoFresh(
            fresh, [&](const QString &to) { copyAsKobaruCopies(context.databasePath, to); },
            [&](const QString &to) { oursContents = serverContents(to); });
        figure.limitMs = bestIntoFresh(
            fresh, [&](const QString &to) { copyInDirectly(context.databasePath, to); },
            [&](const QString &to) { limitContents = serverContents(to); });
        target.reset();
        if (oursContents != limitContents)
            throw std::runtime_error("tools.copy.in: the two routes left different rows on the server:\n"
                                     + oursContents.toStdString() + "\n" + limitContents.toStdString());
        {
            ScratchDatabase peakTarget(context.location);
            figure.oursPeakMib = peakMibOf(QStringLiteral("copy-in-ours"),
                                           {context.databasePath, peakTarget.location()});
        }
        {
            ScratchDatabase peakTarget(context.location);
            figure.limitPeakMib = peakMibOf(QStringLiteral("copy-in-limit"),
                                            {context.databasePath, peakTarget.location()});
        }
        figures.append(figure);
    }

    {
        BenchFigure figure{QStringLiteral("tools.copy.out")};
        const QDir work(context.workFolder);
        const QString oursFile = work.filePath(QStringLiteral("copy-out-ours.mdb"));
        const QString limitFile = work.filePath(QStringLiteral("copy-out-limit.mdb"));
        QByteArray oursContents;
        QByteArray limitContents;
        const auto freshFile = [](const QString &file) {
            return [file] {
                QFile::remove(file);
                return file;
            };
        };
        figure.oursMs = bestIntoFresh(
            freshFile(oursFile), [&](const QString &to) { copyAsKobaruCopies(context.location, to); },
            [&](const QString &to) { oursContents = fileContents(to); });
        figure.limitMs = bestIntoFresh(
            freshFile(limitFile), [&](const QString &to) { copyOutDirectly(context.location, to); },
            [&](const QString &to) { limitContents = fileContents(to); });
        if (oursContents != limitContents)
            throw std::runtime_error("tools.copy.out: the two routes wrote different files:\n"
                                     + oursContents.toStdString() + "\n" + limitContents.toStdString());
        freshFile(oursFile)();
        figure.oursPeakMib = peakMibOf(QStringLiteral("copy-out-ours"), {context.location, oursFile});
        freshFile(limitFile)();
        figure.limitPeakMib = peakMibOf(QStringLiteral("copy-out-limit"), {context.location, limitFile});
        QFile::remove(oursFile);
        QFile::remove(limitFile);
        figures.append(figure);
    }
    return figures;
}

const BenchRegistration registration("tools.copy", copyFigures);

} // namespace

void copyAsKobaruCopies(const QString &from, const QString &to)
{
    const int deadline = DirectoryStore::serverAnswerDeadlineMs();
    DirectoryStore::setServerAnswerDeadlineMs(DirectoryStore::WholeDirectoryAnswerDeadlineMs);
    {
        DirectoryStore source(from, DirectoryStore::Access::ReadOnly);
        kobaru::copyDirectory(source, to);
    }
    DirectoryStore::closeIdleConnections();
    DirectoryStore::setServerAnswerDeadlineMs(deadline);
}
