#include "bench/Bench.h"

#include "common/core/DirectoryStore.h"
#include "common/core/Schema.h"

#include <sqlite3.h>

#include <QFile>
#include <QStringList>

#include <stdexcept>

namespace {

constexpr int Runs = 5;
constexpr int OpensPerRun = 100;

// The floor of an open: a bare open of the file, the same check of the two
// tables' fields and the same settings.
void openDirectly(const QByteArray &nativePath)
{
    sqlite3 *database = nullptr;
    if (sqlite3_open_v2(nativePath.constData(), &database, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(database);
        throw std::runtime_error("sqlite3_open_v2 failed");
    }
    const auto requireColumns = [database](const char *sql, const QStringList &columns) {
        sqlite3_stmt *statement = nullptr;
        if (sqlite3_prepare_v2(database, sql, -1, &statement, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(database));
        QStringList present;
        while (sqlite3_step(statement) == SQLITE_ROW)
            present << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 1)));
        sqlite3_finalize(statement);
        for (const QString &column : columns)
            if (!present.contains(column, Qt::CaseInsensitive))
                throw std::runtime_error("store.open: a field is missing");
    };
    requireColumns("PRAGMA table_info(tblGroup)", schema::groupColumns());
    requireColumns("PRAGMA table_info(tblMember)", schema::memberColumns());
    sqlite3_exec(database, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    sqlite3_close(database);
}

// store.open: open a directory, check its schema and close it, against the
// floor of the same; milliseconds per open. store.check: SQLite's quick check
// of the whole file through the store against the bare pragma.
// store.fullcheck: the full check as `kobaru check` runs it (the quick
// check and every index compared with its table in order, the page cache
// the size of the file) against the same passes on a bare connection.
QList<BenchFigure> storeFigures(const BenchContext &context)
{
    const QString path = context.databasePath;
    const QByteArray nativePath = QFile::encodeName(path);

    const double ours = bestOfMs(Runs, [&] {
        for (int i = 0; i < OpensPerRun; ++i)
            DirectoryStore store(path);
    });
    const double limit = bestOfMs(Runs, [&] {
        for (int i = 0; i < OpensPerRun; ++i)
            openDirectly(nativePath);
    });
    // store.check: the quick check alone, on connections already open.
    DirectoryStore store(path, DirectoryStore::Access::ReadOnly);
    const double oursCheck = bestOfMs(Runs, [&] { store.quickCheck(); });
    sqlite3 *database = nullptr;
    if (sqlite3_open_v2(nativePath.constData(), &database, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(database);
        throw std::runtime_error("sqlite3_open_v2 failed");
    }
    const double limitCheck = bestOfMs(Runs, [&] { runBareQuickCheck(database); });
    const double oursFull = bestOfMs(Runs, [&] {
        if (!store.integrityCheck().isEmpty())
            throw std::runtime_error("store.fullcheck: the bench directory is damaged");
    });
    const double limitFull = bestOfMs(Runs, [&] { runBareIntegrityCheck(database); });
    sqlite3_close(database);
    return {BenchFigure{QStringLiteral("store.open"), ours / OpensPerRun, limit / OpensPerRun},
            BenchFigure{QStringLiteral("store.check"), oursCheck, limitCheck},
            BenchFigure{QStringLiteral("store.fullcheck"), oursFull, limitFull}};
}

const BenchRegistration registration("store", storeFigures);

} // namespace
