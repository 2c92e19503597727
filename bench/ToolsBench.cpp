// tools.export, tools.search and tools.cleanup: the manager's tools on the
// benchmark directory, each against the shortest direct SQLite route.
#include "bench/Bench.h"

#include "manager/logic/BugDataCleanup.h"
#include "common/core/DirectoryStore.h"
#include "manager/logic/PhoneListExport.h"

#include <sqlite3.h>

#include <QDir>
#include <QFile>

#include <cmath>
#include <cstdio>
#include <limits>
#include <stdexcept>

using namespace vorla;

namespace {

constexpr int Runs = 5;
constexpr int CleanupRuns = 3;

// A bare SQLite connection, closed on scope exit.
class BareDatabase {
public:
    explicit BareDatabase(const QString &path)
    {
        if (sqlite3_open_v2(QFile::encodeName(path).constData(), &m_handle, SQLITE_OPEN_READWRITE, nullptr)
            != SQLITE_OK) {
            sqlite3_close(m_handle);
            throw std::runtime_error("sqlite3_open_v2 failed");
        }
    }
    ~BareDatabase() { sqlite3_close(m_handle); }
    BareDatabase(const BareDatabase &) = delete;
    BareDatabase &operator=(const BareDatabase &) = delete;

    sqlite3_stmt *prepare(const char *sql)
    {
        sqlite3_stmt *statement = nullptr;
        if (sqlite3_prepare_v2(m_handle, sql, -1, &statement, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(m_handle));
        return statement;
    }
    void execute(const char *sql)
    {
        if (sqlite3_exec(m_handle, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(m_handle));
    }

private:
    sqlite3 *m_handle = nullptr;
};

// Writes the text columns of every row as one line of quoted fields.
void writeRows(BareDatabase &database, const char *sql, int firstColumn, int columns, std::FILE *file)
{
    sqlite3_stmt *statement = database.prepare(sql);
    while (sqlite3_step(statement) == SQLITE_ROW) {
        for (int c = firstColumn; c < firstColumn + columns; ++c) {
            if (c > firstColumn)
                std::fputc(',', file);
            std::fputc('"', file);
            const unsigned char *text = sqlite3_column_text(statement, c);
            if (text)
                std::fwrite(text, 1, std::size_t(sqlite3_column_bytes(statement, c)), file);
            std::fputc('"', file);
        }
        std::fwrite("\r\n", 1, 2, file);
    }
    sqlite3_finalize(statement);
}

std::FILE *openForWriting(const QString &path)
{
    std::FILE *file = std::fopen(QFile::encodeName(path).constData(), "wb");
    if (!file)
        throw std::runtime_error("cannot write a bench file");
    return file;
}

QList<BenchFigure> exportFigure(const BenchContext &context)
{
    const QDir work(context.workFolder);
    const QString group = work.filePath(QStringLiteral("GroupLt.CSV"));
    const QString member = work.filePath(QStringLiteral("MemberLt.CSV"));
    const QString block = work.filePath(QStringLiteral("BlockLt.CSV"));

    const double ours = bestOfMs(Runs, [&] { MakePhoneList(context.databasePath, 20, 4, group, member, block); });
    // The same rows read straight and written as they come: groups to one
    // file, members to the other two.
    const double limit = bestOfMs(Runs, [&] {
        BareDatabase database(context.databasePath);
        std::FILE *files[3] = {openForWriting(group), openForWriting(member), openForWriting(block)};
        writeRows(database,
                  "SELECT ParentID, ID, Name, PhoneNumber, FaxNumber FROM tblGroup "
                  "ORDER BY ParentID, SortNumber, ID",
                  2, 3, files[0]);
        for (int i = 1; i < 3; ++i)
            writeRows(database, "SELECT ParentID, Name, PhoneNumber FROM tblMember ORDER BY ParentID, SortNumber, ID",
                      1, 2, files[i]);
        for (std::FILE *file : files)
            std::fclose(file);
    });
    return {BenchFigure{QStringLiteral("tools.export"), ours, limit}};
}

int bareCount(BareDatabase &database, const QString &key)
{
    sqlite3_stmt *statement = database.prepare("SELECT COUNT(*) FROM tblMember WHERE Name LIKE ?");
    const QByteArray pattern = (QStringLiteral("%") + key + QStringLiteral("%")).toUtf8();
    sqlite3_bind_text(statement, 1, pattern.constData(), int(pattern.size()), SQLITE_TRANSIENT);
    const int count = sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int(statement, 0) : 0;
    sqlite3_finalize(statement);
    return count;
}

QList<BenchFigure> searchFigure(const BenchContext &context)
{
    // The key: of a few family-name endings and given-name beginnings, the
    // one whose share of the names comes nearest to 1 %.
    const QStringList candidates = {QStringLiteral("藤 一"), QStringLiteral("藤 美"), QStringLiteral("木 美"),
                                    QStringLiteral("林 美"), QStringLiteral("田 一"), QStringLiteral("本 花")};
    QString key;
    int total = 0;
    {
        BareDatabase database(context.databasePath);
        total = bareCount(database, QString());
        double bestDistance = std::numeric_limits<double>::max();
        for (const QString &candidate : candidates) {
            const double distance = std::abs(bareCount(database, candidate) - total / 100.0);
            if (distance < bestDistance) {
                bestDistance = distance;
                key = candidate;
            }
        }
    }

    qsizetype hits = 0;
    const double ours = bestOfMs(Runs, [&] {
        DirectoryStore store(context.databasePath);
        hits = store.searchMembers(key).size();
    });
    const QByteArray pattern = (QStringLiteral("%") + key + QStringLiteral("%")).toUtf8();
    qsizetype bareHits = 0;
    const double limit = bestOfMs(Runs, [&] {
        BareDatabase database(context.databasePath);
        sqlite3_stmt *statement =
            database.prepare("SELECT ID, Name, PhoneNumber, Memo FROM tblMember WHERE Name LIKE ?");
        sqlite3_bind_text(statement, 1, pattern.constData(), int(pattern.size()), SQLITE_TRANSIENT);
        bareHits = 0;
        while (sqlite3_step(statement) == SQLITE_ROW) {
            sqlite3_column_text(statement, 1);
            ++bareHits;
        }
        sqlite3_finalize(statement);
    });
    if (hits != bareHits)
        throw std::runtime_error("tools.search: the two routes found different members");
    return {BenchFigure{QStringLiteral("tools.search"), ours, limit}};
}

// A copy of the benchmark directory in which every eighth leaf group, 500 in
// all (10 % of the groups), hangs under a group that does not exist.
QString brokenCopy(const BenchContext &context, int run)
{
    const QString path = QDir(context.workFolder).filePath(QStringLiteral("cleanup-%1.mdb").arg(run));
    QFile::remove(path);
    if (!QFile::copy(context.databasePath, path))
        throw std::runtime_error("cannot copy the bench directory");
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    BareDatabase database(path);
    database.execute("UPDATE tblGroup SET ParentID = ParentID + 10000000 WHERE ID IN ("
                     "SELECT ID FROM tblGroup WHERE ID NOT IN (SELECT ParentID FROM tblGroup) AND ID % 8 = 0 "
                     "ORDER BY ID LIMIT 500)");
    return path;
}

double timeOnCopies(const BenchContext &context, const std::function<void(const QString &)> &work)
{
    double best = std::numeric_limits<double>::max();
    for (int run = 0; run < CleanupRuns; ++run) {
        const QString path = brokenCopy(context, run);
        best = std::min(best, bestOfMs(1, [&] { work(path); }));
        QFile::remove(path);
    }
    return best;
}

QList<BenchFigure> cleanupFigure(const BenchContext &context)
{
    CleanupResult result;
    const double ours = timeOnCopies(context, [&](const QString &path) {
        DirectoryStore store(path);
        result = DeleteBugData(store);
    });
    if (result.groupsRemoved != 500)
        throw std::runtime_error("tools.cleanup: expected 500 lost groups");
    const double limit = timeOnCopies(context, [](const QString &path) {
        BareDatabase database(path);
        database.execute("BEGIN IMMEDIATE;"
                         "WITH RECURSIVE reach(id) AS (SELECT 0 UNION SELECT tblGroup.ID FROM tblGroup "
                         "JOIN reach ON tblGroup.ParentID = reach.id) "
                         "DELETE FROM tblGroup WHERE ID NOT IN (SELECT id FROM reach);"
                         "DELETE FROM tblMember WHERE ParentID <> 0 AND ParentID NOT IN (SELECT ID FROM tblGroup);"
                         "COMMIT;");
    });
    return {BenchFigure{QStringLiteral("tools.cleanup"), ours, limit}};
}

QList<BenchFigure> toolsFigures(const BenchContext &context)
{
    QList<BenchFigure> figures;
    figures << exportFigure(context) << searchFigure(context) << cleanupFigure(context);
    return figures;
}

const BenchRegistration registration("tools", toolsFigures);

} // namespace
