// tools.search.number: the number search on the benchmark directory, its
// hits written as lines, against one bare pass over the members that
// computes each number's comparable form in C++ and writes the same lines.
// The two outputs are compared byte for byte.
#include "bench/BareDatabase.h"
#include "bench/Bench.h"

#include "common/core/DirectoryStore.h"
#include "common/core/Keys.h"
#include "common/core/NumberSearch.h"

#include <sqlite3.h>

#include <QFile>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <string_view>

namespace {

constexpr int Runs = 5;
const QString Key = QStringLiteral("20-41");

QByteArray oursOutput(const QString &path)
{
    DirectoryStore store(path);
    return searchHitLines(store.searchMembersByNumber(Key));
}

// The members in ID order, each number made comparable once; then the
// group of each hit by its key, and the root's hits in their sort order, as
// the search lists them.
QByteArray bareOutput(const QString &path)
{
    BareDatabase database(path);
    const std::string key = number_search::comparableKey(Key).toStdString();
    QList<BareSearchHit> hits;
    sqlite3_stmt *members = database.prepare(
        "SELECT ID, ParentID, SortNumber, Name, PhoneNumber, Memo FROM tblMember ORDER BY ID");
    std::string comparable;
    while (sqlite3_step(members) == SQLITE_ROW) {
        if (sqlite3_column_type(members, 4) == SQLITE_NULL)
            continue;
        const auto *number = reinterpret_cast<const char *>(sqlite3_column_text(members, 4));
        comparable.clear();
        number_search::appendComparableUtf8(number, sqlite3_column_bytes(members, 4), comparable);
        if (std::string_view(comparable).find(key) == std::string_view::npos)
            continue;
        hits.append(BareSearchHit(members));
    }
    sqlite3_finalize(members);
    return bareSearchHitLines(database, hits);
}

QList<BenchFigure> numberSearchFigure(const BenchContext &context)
{
    // Ours and the limit take turns, so that both meet the same state of the
    // machine and of the file's pages in its cache.
    QByteArray ours;
    QByteArray bare;
    double oursMs = 0;
    double limitMs = 0;
    for (int run = 0; run < Runs; ++run) {
        const double o = bestOfMs(1, [&] { ours = oursOutput(context.databasePath); });
        const double l = bestOfMs(1, [&] { bare = bareOutput(context.databasePath); });
        oursMs = run == 0 ? o : std::min(oursMs, o);
        limitMs = run == 0 ? l : std::min(limitMs, l);
    }
    if (ours != bare || ours.isEmpty())
        throw std::runtime_error("tools.search.number: the two routes wrote different hits");
    return {BenchFigure{QStringLiteral("tools.search.number"), oursMs, limitMs}};
}

const BenchRegistration registration("tools.search.number", numberSearchFigure);

} // namespace
