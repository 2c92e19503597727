// tools.search.number: the number search on the benchmark directory against
// one bare scan of the same members that drops the same characters inside
// the query.
#include "bench/Bench.h"

#include "common/core/DirectoryStore.h"
#include "common/core/NumberSearch.h"

#include <sqlite3.h>

#include <QFile>

#include <stdexcept>

namespace {

constexpr int Runs = 5;
const QString Key = QStringLiteral("20-41");

qsizetype bareNumberSearch(const QString &path)
{
    sqlite3 *database = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &database, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(database);
        throw std::runtime_error("sqlite3_open_v2 failed");
    }
    const QByteArray sql = QStringLiteral("SELECT ID, Name, PhoneNumber, Memo FROM tblMember WHERE instr(%1, ?) > 0")
                               .arg(number_search::comparableColumn(QStringLiteral("PhoneNumber")))
                               .toUtf8();
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(database, sql.constData(), -1, &statement, nullptr) != SQLITE_OK) {
        sqlite3_close(database);
        throw std::runtime_error("sqlite3_prepare_v2 failed");
    }
    const QByteArray key = number_search::comparableKey(Key).toUtf8();
    sqlite3_bind_text(statement, 1, key.constData(), int(key.size()), SQLITE_TRANSIENT);
    qsizetype hits = 0;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        sqlite3_column_text(statement, 1);
        ++hits;
    }
    sqlite3_finalize(statement);
    sqlite3_close(database);
    return hits;
}

QList<BenchFigure> numberSearchFigure(const BenchContext &context)
{
    qsizetype hits = 0;
    const double ours = bestOfMs(Runs, [&] {
        DirectoryStore store(context.databasePath);
        hits = store.searchMembersByNumber(Key).size();
    });
    qsizetype bareHits = 0;
    const double limit = bestOfMs(Runs, [&] { bareHits = bareNumberSearch(context.databasePath); });
    if (hits != bareHits || hits == 0)
        throw std::runtime_error("tools.search.number: the two routes found different members");
    return {BenchFigure{QStringLiteral("tools.search.number"), ours, limit}};
}

const BenchRegistration registration("tools.search.number", numberSearchFigure);

} // namespace
