// tools.export, tools.search and tools.cleanup: the manager's tools on the
// benchmark directory, each against the shortest direct route to the same
// result.
#include "bench/BareDatabase.h"
#include "bench/Bench.h"

#include "manager/logic/BugDataCleanup.h"
#include "common/core/DirectoryStore.h"
#include "common/core/Keys.h"
#include "manager/logic/ExportTargets.h"
#include "manager/logic/PhoneListExport.h"
#include "bench/ExportLimit.h"
#include "common/core/StoreCheckCache.h"

#include <sqlite3.h>

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>
#include <vector>

using namespace vorla;

namespace {

constexpr int Runs = 5;
constexpr int CleanupRuns = 3;
constexpr int LostGroups = 500;

struct ListPaths {
    QString group;
    QString member;
    QString block;
};

ListPaths listPathsIn(const QString &folder, const QString &prefix)
{
    const QDir dir(folder);
    return {dir.filePath(prefix + QStringLiteral("GroupLt.CSV")), dir.filePath(prefix + QStringLiteral("MemberLt.CSV")),
            dir.filePath(prefix + QStringLiteral("BlockLt.CSV"))};
}

QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read a bench list");
    return file.readAll();
}

// As kobaru export and the export window run it: the check of the file,
// then the lists.
void exportOurs(const QString &database, const ListPaths &paths)
{
    DirectoryStore store(database, DirectoryStore::Access::ReadOnly);
    checkExportSource(store);
    MakePhoneList(store, 20, 4, paths.group, paths.member, paths.block);
}

void exportDirectly(const QString &database, const ListPaths &paths)
{
    writeListsDirectly(database, 20, 4, paths.group, paths.member, paths.block);
}

// The peak runs: DATABASE FOLDER.
const PeakRegistration exportOursPeak("export-ours", [](const QStringList &arguments) {
    exportOurs(arguments.value(0), listPathsIn(arguments.value(1), QStringLiteral("peak-ours-")));
});
const PeakRegistration exportLimitPeak("export-limit", [](const QStringList &arguments) {
    exportDirectly(arguments.value(0), listPathsIn(arguments.value(1), QStringLiteral("peak-limit-")));
});

// tools.export: the three lists of the bench directory, ours against the
// same bytes written the shortest way; both must come out the same.
QList<BenchFigure> exportFigure(const BenchContext &context)
{
    const ListPaths ours = listPathsIn(context.workFolder, QStringLiteral("ours-"));
    const ListPaths limit = listPathsIn(context.workFolder, QStringLiteral("limit-"));
    writeListsDirectly(context.databasePath, 20, 4, limit.group, limit.member, limit.block); // builds its table
    BenchFigure figure{QStringLiteral("tools.export")};
    // Ours and the floor take turns, so that both meet the same load.
    figure.oursMs = std::numeric_limits<double>::max();
    figure.limitMs = std::numeric_limits<double>::max();
    for (int run = 0; run < Runs; ++run) {
        figure.oursMs = std::min(figure.oursMs, bestOfMs(1, [&] { exportOurs(context.databasePath, ours); }));
        figure.limitMs = std::min(figure.limitMs, bestOfMs(1, [&] { exportDirectly(context.databasePath, limit); }));
    }
    if (bytesOf(ours.group) != bytesOf(limit.group) || bytesOf(ours.member) != bytesOf(limit.member)
        || bytesOf(ours.block) != bytesOf(limit.block))
        throw std::runtime_error("tools.export: the two routes wrote different lists");
    figure.oursPeakMib = peakMibOf(QStringLiteral("export-ours"), {context.databasePath, context.workFolder});
    figure.limitPeakMib = peakMibOf(QStringLiteral("export-limit"), {context.databasePath, context.workFolder});
    return {figure};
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

// The floor of the name search: one pass over the members in ID order with
// SQLite's own LIKE, the group of each hit by its key, and the root's hits
// in their sort order after the others, as the search lists them.
QByteArray searchDirectly(const QString &path, const QString &key)
{
    BareDatabase database(path);
    const QByteArray pattern = (QStringLiteral("%") + key + QStringLiteral("%")).toUtf8();
    sqlite3_stmt *members = database.prepare(
        "SELECT ID, ParentID, SortNumber, Name, PhoneNumber, Memo FROM tblMember WHERE Name LIKE ? ORDER BY ID");
    sqlite3_bind_text(members, 1, pattern.constData(), int(pattern.size()), SQLITE_TRANSIENT);
    QList<BareSearchHit> hits;
    while (sqlite3_step(members) == SQLITE_ROW)
        hits.append(BareSearchHit(members));
    sqlite3_finalize(members);
    return bareSearchHitLines(database, hits);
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

    QByteArray oursLines;
    const double ours = bestOfMs(Runs, [&] {
        DirectoryStore store(context.databasePath, DirectoryStore::Access::ReadOnly);
        oursLines = searchHitLines(store.searchMembers(key));
    });
    QByteArray bareLines;
    const double limit = bestOfMs(Runs, [&] { bareLines = searchDirectly(context.databasePath, key); });
    if (oursLines != bareLines || oursLines.isEmpty())
        throw std::runtime_error("tools.search: the two routes wrote different hits");
    return {BenchFigure{QStringLiteral("tools.search"), ours, limit}};
}

// A copy of the benchmark directory in which every eighth leaf group, 500 in
// all (10 % of the groups) times the scale, hangs under a group that does
// not exist.
QString brokenCopy(const BenchContext &context, int run)
{
    const QString path = context.freshCopy(QStringLiteral("cleanup-%1.mdb").arg(run));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    BareDatabase database(path);
    const QByteArray sql = "UPDATE tblGroup SET ParentID = ParentID + 100000000 WHERE ID IN ("
                           "SELECT ID FROM tblGroup WHERE ID NOT IN (SELECT ParentID FROM tblGroup) AND ID % 8 = 0 "
                           "ORDER BY ID LIMIT "
                         + QByteArray::number(context.scaled(LostGroups)) + ")";
    database.execute(sql.constData());
    return path;
}

// The best times of ours and of the floor, each run on a broken copy of its
// own, the two taking turns.
std::pair<double, double> timeOnCopies(const BenchContext &context, const std::function<void(const QString &)> &ours,
                                       const std::function<void(const QString &)> &limit)
{
    double bestOurs = std::numeric_limits<double>::max();
    double bestLimit = std::numeric_limits<double>::max();
    for (int run = 0; run < CleanupRuns; ++run) {
        for (const bool oursTurn : {true, false}) {
            const QString path = brokenCopy(context, run);
            double &best = oursTurn ? bestOurs : bestLimit;
            best = std::min(best, bestOfMs(1, [&] { (oursTurn ? ours : limit)(path); }));
            QFile::remove(path);
        }
    }
    return {bestOurs, bestLimit};
}

// The floor of the cleanup: the same full check, both tables read once, what
// the root reaches found in memory, and one delete per table of what it does
// not reach, the members' with a page cache of the file's size.
CleanupResult cleanUpDirectly(const QString &path)
{
    BareDatabase database(path);
    database.execute("BEGIN IMMEDIATE");
    runBareIntegrityCheck(database.handle());
    std::unordered_map<int, std::vector<int>> children;
    sqlite3_stmt *groups = database.prepare("SELECT ID, ParentID FROM tblGroup");
    std::vector<int> allGroups;
    while (sqlite3_step(groups) == SQLITE_ROW) {
        children[sqlite3_column_int(groups, 1)].push_back(sqlite3_column_int(groups, 0));
        allGroups.push_back(sqlite3_column_int(groups, 0));
    }
    sqlite3_finalize(groups);
    std::unordered_set<int> reached{0};
    std::vector<int> pending{0};
    while (!pending.empty()) {
        const int id = pending.back();
        pending.pop_back();
        const auto found = children.find(id);
        if (found != children.end())
            for (const int child : found->second)
                if (reached.insert(child).second)
                    pending.push_back(child);
    }
    database.execute("CREATE TEMP TABLE lostGroup (ID INTEGER PRIMARY KEY)");
    database.execute("CREATE TEMP TABLE lostMember (ID INTEGER PRIMARY KEY)");
    CleanupResult result;
    sqlite3_stmt *lostGroup = database.prepare("INSERT INTO lostGroup VALUES (?)");
    for (const int id : allGroups)
        if (!reached.count(id)) {
            sqlite3_bind_int(lostGroup, 1, id);
            sqlite3_step(lostGroup);
            sqlite3_reset(lostGroup);
            ++result.groupsRemoved;
        }
    sqlite3_finalize(lostGroup);
    sqlite3_stmt *members = database.prepare("SELECT ID, ParentID FROM tblMember");
    sqlite3_stmt *lostMember = database.prepare("INSERT INTO lostMember VALUES (?)");
    while (sqlite3_step(members) == SQLITE_ROW)
        if (!reached.count(sqlite3_column_int(members, 1))) {
            sqlite3_bind_int(lostMember, 1, sqlite3_column_int(members, 0));
            sqlite3_step(lostMember);
            sqlite3_reset(lostMember);
            ++result.membersRemoved;
        }
    sqlite3_finalize(members);
    sqlite3_finalize(lostMember);
    database.execute("DELETE FROM tblGroup WHERE ID IN lostGroup");
    {
        // With the page cache the store gives a delete of many members.
        const CheckCache cache(database.handle());
        database.execute("DELETE FROM tblMember WHERE ID IN lostMember");
    }
    database.execute("COMMIT");
    return result;
}

QList<BenchFigure> cleanupFigure(const BenchContext &context)
{
    CleanupResult result;
    CleanupResult direct;
    const auto [ours, limit] = timeOnCopies(
        context,
        [&](const QString &path) {
            DirectoryStore store(path);
            result = DeleteBugData(store);
        },
        [&](const QString &path) { direct = cleanUpDirectly(path); });
    if (result.groupsRemoved != context.scaled(LostGroups))
        throw std::runtime_error("tools.cleanup: expected other lost groups");
    if (direct.groupsRemoved != result.groupsRemoved || direct.membersRemoved != result.membersRemoved)
        throw std::runtime_error("tools.cleanup: the two routes removed different rows");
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
