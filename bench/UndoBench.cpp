// manager.undo.delete: the cascade delete of the generated directory's
// largest department (every section and member below it) through the
// manager's step, then taken back through the Edit menu's undo, against
// the same work on bare SQLite: the rows copied into an attached file and
// deleted in one transaction, then copied back in another. Both must leave
// both tables exactly as they were. The peaks are of a run of each in a
// process of its own; the note gives how far ours grew above a process that
// only opened the directory, which must stay under 64 MiB however large
// the department.
//
// server.undo.delete: the same on a PostgreSQL server (--location URI), the
// figure timing the undo alone: ours puts the rows back from the undo
// file, the limit through bare libpq sends the department's rows, kept in
// a local file of COPY text by its delete, back by COPY in one
// transaction. The server's tables are compared whole before and after
// every run of each.
#include "bench/BareDatabase.h"
#include "bench/BareServer.h"
#include "bench/Bench.h"

#include "common/core/DirectoryStore.h"
#include "common/core/Keys.h"
#include "manager/undo/DirectorySteps.h"
#include "manager/undo/UndoHistory.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <limits>
#include <memory>
#include <stdexcept>

using namespace vorla;

namespace {

constexpr int Runs = 3;
// The growth of the manager's memory a cascade of any size may cost.
constexpr double MaxGrowthMib = 64;

// Both tables whole, every field's type and bytes, in ID order.
QByteArray tablesHash(const QString &path)
{
    BareDatabase database(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const char *sql : {"SELECT * FROM tblGroup ORDER BY ID", "SELECT * FROM tblMember ORDER BY ID"}) {
        sqlite3_stmt *rows = database.prepare(sql);
        while (sqlite3_step(rows) == SQLITE_ROW)
            for (int column = 0; column < sqlite3_column_count(rows); ++column) {
                hash.addData(QByteArray::number(sqlite3_column_type(rows, column)));
                hash.addData(columnBytes(rows, column));
                hash.addData("\t");
            }
        sqlite3_finalize(rows);
    }
    return hash.result();
}

// The top-level group with the most members below it at any depth.
int largestDepartment(const QString &path)
{
    BareDatabase database(path);
    QHash<int, int> parentOf;
    sqlite3_stmt *groups = database.prepare("SELECT ID, ParentID FROM tblGroup");
    while (sqlite3_step(groups) == SQLITE_ROW)
        parentOf.insert(sqlite3_column_int(groups, 0), sqlite3_column_int(groups, 1));
    sqlite3_finalize(groups);
    const auto topOf = [&](int id) {
        for (int steps = 0; steps < parentOf.size() && parentOf.value(id, 0) != 0; ++steps)
            id = parentOf.value(id);
        return id;
    };
    QHash<int, int> members;
    sqlite3_stmt *rows = database.prepare("SELECT ParentID, COUNT(*) FROM tblMember GROUP BY ParentID");
    while (sqlite3_step(rows) == SQLITE_ROW) {
        const int parent = sqlite3_column_int(rows, 0);
        if (parentOf.contains(parent))
            members[topOf(parent)] += sqlite3_column_int(rows, 1);
    }
    sqlite3_finalize(rows);
    int largest = 0;
    for (auto it = members.cbegin(); it != members.cend(); ++it)
        if (largest == 0 || it.value() > members.value(largest))
            largest = it.key();
    return largest;
}

void deleteAndUndoOurs(const QString &path, int department, const QString &undoFolder)
{
    UndoHistory::setFolderForTesting(undoFolder);
    UndoHistory history;
    {
        DirectoryStore store(path);
        deleteItemsStep(&history, store, {keys::groupKey(department)}, 0);
    }
    DirectoryStore store(path);
    if (history.undo(store) != UndoHistory::Outcome::Done)
        throw std::runtime_error("manager.undo.delete was refused");
}

void deleteAndUndoDirectly(const QString &path, int department, const QString &undoFolder)
{
    const QString undoPath = undoFolder + QStringLiteral("/limit.sqlite");
    QFile::remove(undoPath);
    // The bare connection attaches only a file that exists.
    QFile(undoPath).open(QIODevice::WriteOnly);
    BareDatabase database(path);
    sqlite3_stmt *attach = database.prepare("ATTACH DATABASE ? AS undo");
    const QByteArray undoName = QFile::encodeName(undoPath);
    sqlite3_bind_text(attach, 1, undoName.constData(), int(undoName.size()), SQLITE_TRANSIENT);
    database.step(attach);
    sqlite3_finalize(attach);
    database.execute("PRAGMA undo.synchronous = OFF");
    database.execute("CREATE TABLE undo.g AS SELECT * FROM tblGroup WHERE 0");
    database.execute("CREATE TABLE undo.m AS SELECT * FROM tblMember WHERE 0");
    const QByteArray below = "WITH RECURSIVE below(id) AS (SELECT " + QByteArray::number(department)
                             + " UNION SELECT g.ID FROM tblGroup g JOIN below b ON g.ParentID = b.id) ";
    database.execute("BEGIN IMMEDIATE");
    database.execute(QByteArray(below + "INSERT INTO undo.g SELECT * FROM tblGroup WHERE ID IN below").constData());
    database.execute(
        QByteArray(below + "INSERT INTO undo.m SELECT * FROM tblMember WHERE ParentID IN below").constData());
    database.execute("DELETE FROM tblMember WHERE ID IN (SELECT ID FROM undo.m)");
    database.execute("DELETE FROM tblGroup WHERE ID IN (SELECT ID FROM undo.g)");
    database.execute("COMMIT");
    database.execute("BEGIN IMMEDIATE");
    database.execute("INSERT INTO tblGroup SELECT * FROM undo.g ORDER BY ID");
    database.execute("INSERT INTO tblMember SELECT * FROM undo.m ORDER BY ID");
    database.execute("COMMIT");
}

void openOnly(const QString &path)
{
    DirectoryStore store(path);
    store.findGroup(1);
}

// The peak runs: PATH DEPARTMENT FOLDER.
const PeakRegistration undoOursPeak("undo-delete-ours", [](const QStringList &arguments) {
    deleteAndUndoOurs(arguments.value(0), arguments.value(1).toInt(), arguments.value(2));
});
const PeakRegistration undoLimitPeak("undo-delete-limit", [](const QStringList &arguments) {
    deleteAndUndoDirectly(arguments.value(0), arguments.value(1).toInt(), arguments.value(2));
});
const PeakRegistration undoBaselinePeak("undo-delete-baseline",
                                        [](const QStringList &arguments) { openOnly(arguments.value(0)); });

QList<BenchFigure> benchUndo(const BenchContext &context)
{
    if (!context.wants(QStringLiteral("manager.undo.delete")))
        return {};
    const QTemporaryDir undoFolder(context.workFolder + QStringLiteral("/undo-XXXXXX"));
    const QString oursPath = context.freshCopy(QStringLiteral("undo-ours.db"));
    const QString limitPath = context.freshCopy(QStringLiteral("undo-limit.db"));
    const int department = largestDepartment(oursPath);
    const QByteArray before = tablesHash(oursPath);
    double ours = std::numeric_limits<double>::max();
    double limit = std::numeric_limits<double>::max();
    for (int run = 0; run < Runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        deleteAndUndoOurs(oursPath, department, undoFolder.path());
        ours = std::min(ours, timer.nsecsElapsed() / 1e6);
        timer.restart();
        deleteAndUndoDirectly(limitPath, department, undoFolder.path());
        limit = std::min(limit, timer.nsecsElapsed() / 1e6);
        if (tablesHash(oursPath) != before || tablesHash(limitPath) != before)
            throw std::runtime_error("manager.undo.delete left other rows than before the delete");
    }
    BareDatabase counting(oursPath);
    const QByteArray below = "WITH RECURSIVE below(id) AS (SELECT " + QByteArray::number(department)
                             + " UNION SELECT g.ID FROM tblGroup g JOIN below b ON g.ParentID = b.id) ";
    const int members = counting.count(
        QByteArray(below + "SELECT COUNT(*) FROM tblMember WHERE ParentID IN below").constData());
    const int groups = counting.count(QByteArray(below + "SELECT COUNT(*) FROM below").constData());

    BenchFigure figure(QStringLiteral("manager.undo.delete"), ours, limit);
    const QStringList arguments{oursPath, QString::number(department), undoFolder.path()};
    figure.oursPeakMib = peakMibOf(QStringLiteral("undo-delete-ours"), arguments);
    figure.limitPeakMib = peakMibOf(QStringLiteral("undo-delete-limit"), {limitPath, arguments.at(1), arguments.at(2)});
    const double growth = figure.oursPeakMib - peakMibOf(QStringLiteral("undo-delete-baseline"), {oursPath});
    figure.note = QStringLiteral("groups=%1 members=%2 growth_mib=%3").arg(groups).arg(members).arg(growth, 0, 'f', 1);
    if (tablesHash(oursPath) != before)
        throw std::runtime_error("manager.undo.delete left other rows than before the delete");
    if (growth >= MaxGrowthMib)
        throw std::runtime_error("manager.undo.delete grew the manager by 64 MiB or more");
    QFile::remove(oursPath);
    QFile::remove(limitPath);
    return {figure};
}

const BenchRegistration registration("manager.undo", benchUndo);

using bare_server::Connection;
using bare_server::Result;

void send(PGconn *connection, const QByteArray &sql)
{
    const Result result(PQexec(connection, sql.constData()), &PQclear);
    const ExecStatusType status = PQresultStatus(result.get());
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        throw std::runtime_error(PQerrorMessage(connection));
}

// Both tables of the server's directory whole, every field's text, in ID
// order.
QByteArray serverTablesHash(PGconn *connection)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const char *sql : {"COPY (SELECT * FROM tblGroup ORDER BY ID) TO STDOUT",
                            "COPY (SELECT * FROM tblMember ORDER BY ID) TO STDOUT"}) {
        const Result started(PQexec(connection, sql), &PQclear);
        if (PQresultStatus(started.get()) != PGRES_COPY_OUT)
            throw std::runtime_error(PQerrorMessage(connection));
        char *buffer = nullptr;
        int size = 0;
        while ((size = PQgetCopyData(connection, &buffer, 0)) > 0) {
            hash.addData(QByteArrayView(buffer, size));
            PQfreemem(buffer);
        }
        while (PGresult *rest = PQgetResult(connection))
            PQclear(rest);
    }
    return hash.result();
}

QByteArray belowOf(int department)
{
    return "WITH RECURSIVE below(id) AS (SELECT " + QByteArray::number(department)
           + " UNION SELECT g.ID FROM tblGroup g JOIN below b ON g.ParentID = b.id) ";
}

// The limit's delete: the department's rows kept as COPY text in a local
// file each, then deleted, in one transaction.
void deleteOnServerDirectly(PGconn *connection, int department, const QString &folder)
{
    const QByteArray below = belowOf(department);
    send(connection, "BEGIN");
    for (const auto &[name, sql] :
         {std::pair{"groups", below + "SELECT * FROM tblGroup WHERE ID IN (SELECT id FROM below) ORDER BY ID"},
          std::pair{"members",
                    below + "SELECT * FROM tblMember WHERE ParentID IN (SELECT id FROM below) ORDER BY ID"}}) {
        QFile file(folder + QStringLiteral("/limit-%1.copy").arg(QLatin1String(name)));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw std::runtime_error("server.undo.delete: the limit's file cannot be written");
        const Result started(PQexec(connection, QByteArray("COPY (" + sql + ") TO STDOUT").constData()), &PQclear);
        if (PQresultStatus(started.get()) != PGRES_COPY_OUT)
            throw std::runtime_error(PQerrorMessage(connection));
        char *buffer = nullptr;
        int size = 0;
        while ((size = PQgetCopyData(connection, &buffer, 0)) > 0) {
            file.write(buffer, size);
            PQfreemem(buffer);
        }
        while (PGresult *rest = PQgetResult(connection))
            PQclear(rest);
    }
    send(connection, below + "DELETE FROM tblMember WHERE ParentID IN (SELECT id FROM below)");
    send(connection, below + "DELETE FROM tblGroup WHERE ID IN (SELECT id FROM below)");
    send(connection, "COMMIT");
}

// The limit's undo: the kept rows sent back by COPY in one transaction;
// an ID in use fails the table's key.
void undoOnServerDirectly(PGconn *connection, const QString &folder)
{
    send(connection, "BEGIN");
    for (const auto &[name, table] : {std::pair{"groups", "tblGroup"}, std::pair{"members", "tblMember"}}) {
        QFile file(folder + QStringLiteral("/limit-%1.copy").arg(QLatin1String(name)));
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error("server.undo.delete: the limit's file cannot be read");
        const Result started(PQexec(connection, QByteArray("COPY ") + table + " FROM STDIN"), &PQclear);
        if (PQresultStatus(started.get()) != PGRES_COPY_IN)
            throw std::runtime_error(PQerrorMessage(connection));
        while (!file.atEnd()) {
            const QByteArray chunk = file.read(1 << 20);
            if (PQputCopyData(connection, chunk.constData(), int(chunk.size())) != 1)
                throw std::runtime_error(PQerrorMessage(connection));
        }
        if (PQputCopyEnd(connection, nullptr) != 1)
            throw std::runtime_error(PQerrorMessage(connection));
        bool failed = false;
        while (PGresult *rest = PQgetResult(connection)) {
            failed = failed || PQresultStatus(rest) != PGRES_COMMAND_OK;
            PQclear(rest);
        }
        if (failed)
            throw std::runtime_error(PQerrorMessage(connection));
    }
    send(connection, "COMMIT");
}

struct ServerTimes {
    double deleteMs = 0;
    double undoMs = 0;
};

ServerTimes deleteAndUndoOursOnServer(const QString &location, int department, const QString &undoFolder)
{
    UndoHistory::setFolderForTesting(undoFolder);
    UndoHistory history;
    QElapsedTimer timer;
    timer.start();
    {
        DirectoryStore store(location);
        deleteItemsStep(&history, store, {keys::groupKey(department)}, 0);
    }
    ServerTimes times;
    times.deleteMs = timer.nsecsElapsed() / 1e6;
    timer.restart();
    DirectoryStore store(location);
    if (history.undo(store) != UndoHistory::Outcome::Done)
        throw std::runtime_error("server.undo.delete was refused");
    times.undoMs = timer.nsecsElapsed() / 1e6;
    return times;
}

ServerTimes deleteAndUndoDirectlyOnServer(const QString &location, int department, const QString &folder)
{
    const Connection connection = bare_server::connect(location);
    QElapsedTimer timer;
    timer.start();
    deleteOnServerDirectly(connection.get(), department, folder);
    ServerTimes times;
    times.deleteMs = timer.nsecsElapsed() / 1e6;
    timer.restart();
    undoOnServerDirectly(connection.get(), folder);
    times.undoMs = timer.nsecsElapsed() / 1e6;
    return times;
}

// The server's peak runs: LOCATION DEPARTMENT FOLDER.
const PeakRegistration serverOursPeak("server-undo-delete-ours", [](const QStringList &arguments) {
    deleteAndUndoOursOnServer(arguments.value(0), arguments.value(1).toInt(), arguments.value(2));
});
const PeakRegistration serverLimitPeak("server-undo-delete-limit", [](const QStringList &arguments) {
    deleteAndUndoDirectlyOnServer(arguments.value(0), arguments.value(1).toInt(), arguments.value(2));
});
const PeakRegistration serverBaselinePeak("server-undo-delete-baseline", [](const QStringList &arguments) {
    DirectoryStore store(arguments.value(0));
    store.findGroup(1);
});

QList<BenchFigure> benchServerUndo(const BenchContext &context)
{
    if (context.location.isEmpty() || !context.wants(QStringLiteral("server.undo.delete")))
        return {};
    const QTemporaryDir undoFolder(context.workFolder + QStringLiteral("/undo-XXXXXX"));
    // The server holds a copy of the bench directory, IDs and all.
    const int department = largestDepartment(context.databasePath);
    const Connection checking = bare_server::connect(context.location);
    const QByteArray before = serverTablesHash(checking.get());
    ServerTimes ours{std::numeric_limits<double>::max(), std::numeric_limits<double>::max()};
    ServerTimes limit = ours;
    for (int run = 0; run < Runs; ++run) {
        const ServerTimes oursRun = deleteAndUndoOursOnServer(context.location, department, undoFolder.path());
        ours = {std::min(ours.deleteMs, oursRun.deleteMs), std::min(ours.undoMs, oursRun.undoMs)};
        if (serverTablesHash(checking.get()) != before)
            throw std::runtime_error("server.undo.delete: ours left other rows than before the delete");
        const ServerTimes limitRun = deleteAndUndoDirectlyOnServer(context.location, department, undoFolder.path());
        limit = {std::min(limit.deleteMs, limitRun.deleteMs), std::min(limit.undoMs, limitRun.undoMs)};
        if (serverTablesHash(checking.get()) != before)
            throw std::runtime_error("server.undo.delete: the limit left other rows than before the delete");
    }
    BenchFigure figure(QStringLiteral("server.undo.delete"), ours.undoMs, limit.undoMs);
    const QStringList arguments{context.location, QString::number(department), undoFolder.path()};
    figure.oursPeakMib = peakMibOf(QStringLiteral("server-undo-delete-ours"), arguments);
    figure.limitPeakMib = peakMibOf(QStringLiteral("server-undo-delete-limit"), arguments);
    const double growth = figure.oursPeakMib - peakMibOf(QStringLiteral("server-undo-delete-baseline"), arguments);
    BareDatabase counting(context.databasePath);
    const QByteArray below = belowOf(department);
    const int members = counting.count(
        QByteArray(below + "SELECT COUNT(*) FROM tblMember WHERE ParentID IN below").constData());
    const int groups = counting.count(QByteArray(below + "SELECT COUNT(*) FROM below").constData());
    figure.note = QStringLiteral("groups=%1 members=%2 delete_ours_ms=%3 delete_limit_ms=%4 growth_mib=%5")
                      .arg(groups)
                      .arg(members)
                      .arg(ours.deleteMs, 0, 'f', 1)
                      .arg(limit.deleteMs, 0, 'f', 1)
                      .arg(growth, 0, 'f', 1);
    if (serverTablesHash(checking.get()) != before)
        throw std::runtime_error("server.undo.delete left other rows than before the delete");
    if (growth >= MaxGrowthMib)
        throw std::runtime_error("server.undo.delete grew the manager by 64 MiB or more");
    return {figure};
}

const BenchRegistration serverRegistration("server.undo", benchServerUndo);

} // namespace
