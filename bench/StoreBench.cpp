#include "bench/Bench.h"

#include "common/core/DirectoryStore.h"

#include <sqlite3.h>

#include <QFile>

#include <stdexcept>

namespace {

constexpr int Runs = 5;
constexpr int OpensPerRun = 100;

// store.open: open a directory, check its schema and close it, against a
// bare open and close of the same file. Milliseconds per open.
QList<BenchFigure> storeFigures(const BenchContext &context)
{
    const QString path = context.databasePath;
    const QByteArray nativePath = QFile::encodeName(path);

    const double ours = bestOfMs(Runs, [&] {
        for (int i = 0; i < OpensPerRun; ++i)
            DirectoryStore store(path);
    });
    const double limit = bestOfMs(Runs, [&] {
        for (int i = 0; i < OpensPerRun; ++i) {
            sqlite3 *database = nullptr;
            if (sqlite3_open_v2(nativePath.constData(), &database, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
                sqlite3_close(database);
                throw std::runtime_error("sqlite3_open_v2 failed");
            }
            sqlite3_close(database);
        }
    });
    return {BenchFigure{QStringLiteral("store.open"), ours / OpensPerRun, limit / OpensPerRun}};
}

const BenchRegistration registration("store", storeFigures);

} // namespace
