// tools.search.number: the number search on the benchmark directory, its
// hits written as lines, against one bare pass over the members that
// computes each number's comparable form in C++ and writes the same lines.
// The two outputs are compared byte for byte.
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

void appendLine(QByteArray &out, const QByteArray &group, int id, const QByteArray &name, const QByteArray &number,
                const QByteArray &memo)
{
    out += group;
    out += '\t';
    out += QByteArray::number(id);
    out += '\t';
    out += name;
    out += '\t';
    out += number;
    out += '\t';
    out += memo;
    out += '\n';
}

QByteArray oursOutput(const QString &path)
{
    DirectoryStore store(path);
    QByteArray out;
    for (const MemberSearchHit &hit : store.searchMembersByNumber(Key))
        appendLine(out, hit.groupName.toUtf8(), hit.id, hit.name.toUtf8(), hit.phoneNumber.toUtf8(), hit.memo.toUtf8());
    return out;
}

QByteArray columnBytes(sqlite3_stmt *statement, int column)
{
    return QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(statement, column)),
                      sqlite3_column_bytes(statement, column));
}

struct BareHit {
    int id = 0;
    int parentId = 0;
    int sortNumber = 0;
    QByteArray name;
    QByteArray number;
    QByteArray memo;
};

sqlite3_stmt *prepared(sqlite3 *database, const char *sql)
{
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(database, sql, -1, &statement, nullptr) != SQLITE_OK)
        throw std::runtime_error("sqlite3_prepare_v2 failed");
    return statement;
}

// The members in ID order, each number made comparable once; then the
// group of each hit by its key, and the root's hits in their sort order, as
// the search lists them.
QByteArray bareOutput(const QString &path)
{
    sqlite3 *database = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &database, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(database);
        throw std::runtime_error("sqlite3_open_v2 failed");
    }
    const std::string key = number_search::comparableKey(Key).toStdString();
    QList<BareHit> hits;
    sqlite3_stmt *members = prepared(
        database, "SELECT ID, ParentID, SortNumber, Name, PhoneNumber, Memo FROM tblMember ORDER BY ID");
    std::string comparable;
    while (sqlite3_step(members) == SQLITE_ROW) {
        if (sqlite3_column_type(members, 4) == SQLITE_NULL)
            continue;
        const auto *number = reinterpret_cast<const char *>(sqlite3_column_text(members, 4));
        comparable.clear();
        number_search::appendComparableUtf8(number, sqlite3_column_bytes(members, 4), comparable);
        if (std::string_view(comparable).find(key) == std::string_view::npos)
            continue;
        hits.append({sqlite3_column_int(members, 0), sqlite3_column_int(members, 1), sqlite3_column_int(members, 2),
                     columnBytes(members, 3), columnBytes(members, 4), columnBytes(members, 5)});
    }
    sqlite3_finalize(members);

    QByteArray out;
    sqlite3_stmt *group = prepared(database, "SELECT Name FROM tblGroup WHERE ID = ?");
    QList<BareHit> rootHits;
    for (const BareHit &hit : std::as_const(hits)) {
        if (hit.parentId == keys::RootGroupID) {
            rootHits.append(hit);
            continue;
        }
        sqlite3_bind_int(group, 1, hit.parentId);
        if (sqlite3_step(group) == SQLITE_ROW)
            appendLine(out, columnBytes(group, 0), hit.id, hit.name, hit.number, hit.memo);
        sqlite3_reset(group);
    }
    sqlite3_finalize(group);
    std::stable_sort(rootHits.begin(), rootHits.end(),
                     [](const BareHit &a, const BareHit &b) { return a.sortNumber < b.sortNumber; });
    const QByteArray rootName = keys::RootGroupName.toUtf8();
    for (const BareHit &hit : std::as_const(rootHits))
        appendLine(out, rootName, hit.id, hit.name, hit.number, hit.memo);
    sqlite3_close(database);
    return out;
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
