// server.*: the store's operations on a directory on a PostgreSQL server
// (kobaru-bench --location URI), each against the same statements sent by
// bare libpq over one kept connection; where both read rows, the rows they
// read are compared.
#include "bench/BareServer.h"
#include "bench/Bench.h"

#include "common/core/DirectoryStore.h"
#include "common/core/Keys.h"
#include "common/core/MemberSearchPages.h"
#include "common/core/MemoWrite.h"
#include "common/core/NumberSearch.h"
#include "viewer/logic/ViewerSearch.h"

#include <QElapsedTimer>

#include <libpq-fe.h>
#include <poll.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <stdexcept>
#include <vector>

namespace {

constexpr int Runs = 5;
constexpr int OperationsPerRun = 50;

using bare_server::connect;
using bare_server::Connection;
using bare_server::Result;

// Runs one statement with text parameters and reads every field of every
// row into text, as the store hands rows to the windows.
qint64 query(PGconn *connection, const char *sql, const std::vector<QByteArray> &parameters = {})
{
    std::vector<const char *> values;
    for (const QByteArray &parameter : parameters)
        values.push_back(parameter.constData());
    Result result(PQexecParams(connection, sql, int(values.size()), nullptr, values.data(), nullptr, nullptr, 0),
                  &PQclear);
    const ExecStatusType status = PQresultStatus(result.get());
    if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK)
        throw std::runtime_error(PQerrorMessage(connection));
    qint64 characters = 0;
    for (int row = 0; row < PQntuples(result.get()); ++row)
        for (int column = 0; column < PQnfields(result.get()); ++column)
            characters += QString::fromUtf8(PQgetvalue(result.get(), row, column)).size();
    return characters;
}

// One line of fields, as the menu's rows are compared.
QByteArray line(const QStringList &fields)
{
    return fields.join(u'\t').toUtf8() + '\n';
}

QString textOf(const PGresult *result, int row, int column)
{
    return QString::fromUtf8(PQgetvalue(result, row, column));
}

// The lines of a group as the menu shows it: its ID, parent, names and
// numbers, sort number and member sort.
QByteArray groupLine(const GroupRecord &group)
{
    return line({QString::number(group.id), QString::number(group.parentId), group.personalId, group.name,
                 group.phoneNumber, group.faxNumber, QString::number(group.sortNumber),
                 QString::number(group.memberSort)});
}

// Every field of every row of an answer, a line a row.
QByteArray rowLines(const PGresult *result)
{
    QByteArray out;
    for (int row = 0; row < PQntuples(result); ++row) {
        QStringList fields;
        for (int column = 0; column < PQnfields(result); ++column)
            fields << textOf(result, row, column);
        out += line(fields);
    }
    return out;
}

// The viewer's menu of one group read as frmMenu reads it: the group, its
// members and its subgroups, on a store opened for the read.
QByteArray menuOurs(const QString &location, int group)
{
    DirectoryStore store(location, DirectoryStore::Access::ReadOnly);
    QByteArray out;
    if (const std::optional<GroupRecord> found = store.menuGroup(group))
        out += groupLine(*found);
    for (const MenuMemberRow &member : store.menuMembersUnder(group))
        out += line({QString::number(member.id), member.name, member.phoneNumber,
                     member.hasMemo ? QStringLiteral("1") : QStringLiteral("0")});
    for (const GroupRecord &subgroup : store.menuGroupsUnder(group))
        out += groupLine(subgroup);
    return out;
}

// Runs a statement prepared on the connection with text parameters and
// keeps its answer.
Result preparedAnswer(PGconn *connection, const char *name, const std::vector<QByteArray> &parameters)
{
    std::vector<const char *> values;
    for (const QByteArray &parameter : parameters)
        values.push_back(parameter.constData());
    Result result(PQexecPrepared(connection, name, int(values.size()), values.data(), nullptr, nullptr, 0), &PQclear);
    if (PQresultStatus(result.get()) != PGRES_TUPLES_OK)
        throw std::runtime_error(PQerrorMessage(connection));
    return result;
}

// The menu's three statements, prepared once on the connection as the
// store keeps its own prepared.
void prepareMenu(PGconn *connection)
{
    const QByteArray groupFields = "SELECT ID, ParentID, PersonalID, Name, PhoneNumber, FaxNumber, SortNumber, "
                                   "MemberSort FROM tblGroup";
    const std::pair<const char *, QByteArray> statements[] = {
        {"menu_group", groupFields + " WHERE ID=$1"},
        {"menu_members", "SELECT ID, Name, PhoneNumber, Memo, DateWritingMemo FROM tblMember "
                         "WHERE ParentID=$1 ORDER BY SortNumber ASC, ID ASC"},
        {"menu_groups", groupFields + " WHERE ParentID=$1 ORDER BY SortNumber ASC, ID ASC"}};
    for (const auto &[name, sql] : statements) {
        const Result result(PQprepare(connection, name, sql.constData(), 1, nullptr), &PQclear);
        if (PQresultStatus(result.get()) != PGRES_COMMAND_OK)
            throw std::runtime_error(PQerrorMessage(connection));
    }
}

// The floor: the same three statements over a kept connection, every
// field read into text as the store reads it.
QByteArray menuDirectly(PGconn *connection, const QByteArray &group)
{
    QByteArray out;
    const Result own = preparedAnswer(connection, "menu_group", {group});
    out += rowLines(own.get());
    const Result members = preparedAnswer(connection, "menu_members", {group});
    for (int row = 0; row < PQntuples(members.get()); ++row) {
        const bool hasMemo = !PQgetisnull(members.get(), row, 3) && !textOf(members.get(), row, 3).isEmpty();
        textOf(members.get(), row, 4);
        out += line({textOf(members.get(), row, 0), textOf(members.get(), row, 1), textOf(members.get(), row, 2),
                     hasMemo ? QStringLiteral("1") : QStringLiteral("0")});
    }
    const Result groups = preparedAnswer(connection, "menu_groups", {group});
    out += rowLines(groups.get());
    return out;
}

// The memo save's statements, prepared once on the connection.
void prepareMemo(PGconn *connection)
{
    const std::pair<const char *, const char *> statements[] = {
        {"memo_read", "SELECT Memo, DateWritingMemo FROM tblMember WHERE ID=$1"},
        {"memo_timeout", "SELECT set_config('lock_timeout', $1, true)"},
        {"memo_write", "UPDATE tblMember SET Memo=$1, DateWritingMemo=$2 WHERE ID=$3 "
                       "AND Memo IS NOT DISTINCT FROM $4 AND DateWritingMemo IS NOT DISTINCT FROM $5"}};
    for (const auto &[name, sql] : statements) {
        const Result result(PQprepare(connection, name, sql, 0, nullptr), &PQclear);
        if (PQresultStatus(result.get()) != PGRES_COMMAND_OK)
            throw std::runtime_error(PQerrorMessage(connection));
    }
}

// The floor of a memo save: the stored memo read, then written over only
// while it is still the one read, in a transaction with the same lock
// timeout. True when written.
bool writeMemoDirectly(PGconn *connection, const QByteArray &member, const QByteArray &memo, const QByteArray &date)
{
    const Result stored = preparedAnswer(connection, "memo_read", {member});
    if (PQntuples(stored.get()) != 1)
        return false;
    const auto field = [&stored](int column) -> const char * {
        return PQgetisnull(stored.get(), 0, column) ? nullptr : PQgetvalue(stored.get(), 0, column);
    };
    const QByteArray storedMemo = field(0);
    const QByteArray storedDate = field(1);
    query(connection, "BEGIN");
    preparedAnswer(connection, "memo_timeout", {QByteArray("3000ms")});
    const char *values[] = {memo.constData(), date.constData(), member.constData(),
                            field(0) ? storedMemo.constData() : nullptr, field(1) ? storedDate.constData() : nullptr};
    const Result write(PQexecPrepared(connection, "memo_write", 5, values, nullptr, nullptr, 0), &PQclear);
    if (PQresultStatus(write.get()) != PGRES_COMMAND_OK)
        throw std::runtime_error(PQerrorMessage(connection));
    const bool written = QByteArray(PQcmdTuples(write.get())) == "1";
    query(connection, "COMMIT");
    return written;
}

// The search's hits as ours writes them.
QByteArray hitLines(const QList<MemberSearchHit> &hits)
{
    QByteArray out;
    for (const MemberSearchHit &hit : hits)
        out += line({hit.groupName, QString::number(hit.id), hit.name, hit.phoneNumber, hit.memo,
                     QString::number(hit.parentId)});
    return out;
}

// Whether the directory has the index of the names' characters and pairs.
bool hasNamePairsIndex(PGconn *connection)
{
    const Result result(PQexec(connection, "SELECT to_regclass('tblmember_namepairs') IS NOT NULL"), &PQclear);
    return PQresultStatus(result.get()) == PGRES_TUPLES_OK && PQntuples(result.get()) == 1
           && QByteArray(PQgetvalue(result.get(), 0, 0)) == "t";
}

// A search as one statement prepared as name, the criterion on $1: the
// hits in the search's order (the members of real groups by ID, then the
// root's by sort number), read in one pass.
void prepareSearch(PGconn *connection, const QByteArray &name, const QByteArray &criterion)
{
    const QByteArray sql = "SELECT tblGroup.Name, tblMember.ID, tblMember.Name, tblMember.PhoneNumber, "
                           "tblMember.Memo, tblMember.ParentID FROM tblMember LEFT JOIN tblGroup "
                           "ON tblGroup.ID = tblMember.ParentID WHERE "
                           + criterion
                           + " AND (tblMember.ParentID = 0 OR tblGroup.ID IS NOT NULL) "
                             "ORDER BY tblMember.ParentID = 0, CASE WHEN tblMember.ParentID = 0 THEN "
                             "tblMember.SortNumber END, tblMember.ID";
    const Result result(PQprepare(connection, name.constData(), sql.constData(), 1, nullptr), &PQclear);
    if (PQresultStatus(result.get()) != PGRES_COMMAND_OK)
        throw std::runtime_error(PQerrorMessage(connection));
}

QByteArray searchDirectly(PGconn *connection, const QByteArray &name, const QByteArray &value)
{
    const Result hits = preparedAnswer(connection, name.constData(), {value});
    QByteArray out;
    for (int row = 0; row < PQntuples(hits.get()); ++row) {
        const bool root = QByteArray(PQgetvalue(hits.get(), row, 5)) == "0";
        QStringList fields{root ? keys::RootGroupName : textOf(hits.get(), row, 0)};
        for (int column = 1; column < PQnfields(hits.get()); ++column)
            fields << textOf(hits.get(), row, column);
        out += line(fields);
    }
    return out;
}

// Ours and the floor take turns, a few searches each, so that both meet the
// same state of the machine; each side's median per search.
std::pair<double, double> searchTimes(const std::function<void()> &ours, const std::function<void()> &floor)
{
    constexpr int Turns = 7;
    constexpr int SearchesPerTurn = 4;
    std::vector<double> oursMs;
    std::vector<double> floorMs;
    for (int turn = 0; turn < Turns; ++turn) {
        for (auto [work, times] : {std::pair{&ours, &oursMs}, std::pair{&floor, &floorMs}}) {
            QElapsedTimer timer;
            timer.start();
            for (int i = 0; i < SearchesPerTurn; ++i)
                (*work)();
            times->push_back(double(timer.nsecsElapsed()) / 1e6 / SearchesPerTurn);
        }
    }
    const auto median = [](std::vector<double> values) {
        std::sort(values.begin(), values.end());
        return values.at(values.size() / 2);
    };
    return {median(oursMs), median(floorMs)};
}

// The name search for keys of one, two and more characters, and the number
// search. The floor is the bare lookup the key takes by the shortest route,
// one prepared statement over a kept connection: a name key of one or two
// characters through the index of the names' characters and pairs, a
// longer one through ILIKE on the trigram index, a number through the
// trigram index of its comparable form. Both write the same lines,
// compared byte for byte.
void searchFigures(QList<BenchFigure> &figures, const QString &location, PGconn *raw)
{
    // Plans are not compiled on the floor's connection either, as on ours.
    query(raw, "SET jit = off");
    const bool pairs = hasNamePairsIndex(raw);
    prepareSearch(raw, "search_pairs",
                  pairs ? "name_pairs(tblMember.Name) @> ARRAY[lower($1)]"
                        : "(tblMember.Name || '') ILIKE '%' || $1 || '%' ESCAPE ''");
    prepareSearch(raw, "search_trigrams", "tblMember.Name ILIKE '%' || $1 || '%' ESCAPE ''");
    const std::pair<const char *, QString> keys[] = {{"server.search.one", QStringLiteral("林")},
                                                     {"server.search", QStringLiteral("田中")},
                                                     {"server.search.three", QStringLiteral("田中 美咲")}};
    for (const auto &[figure, key] : keys) {
        const QByteArray statement = key.size() <= 2 ? "search_pairs" : "search_trigrams";
        const QByteArray value = key.toUtf8();
        QByteArray oursHits;
        QByteArray bareHits;
        const auto [oursMs, floorMs] = searchTimes(
            [&] {
                DirectoryStore store(location);
                oursHits = hitLines(store.searchMembers(key));
            },
            [&] { bareHits = searchDirectly(raw, statement, value); });
        if (oursHits != bareHits || oursHits.isEmpty())
            throw std::runtime_error(std::string(figure) + ": the two routes found different hits");
        figures.append({QString::fromLatin1(figure), oursMs, floorMs});
    }
    const QString numberKey = QStringLiteral("20-41");
    prepareSearch(raw, "search_number", "comparable_number(tblMember.PhoneNumber) LIKE $1");
    const QByteArray numberPattern = "%" + number_search::comparableKey(numberKey).toUtf8() + "%";
    QByteArray oursHits;
    QByteArray bareHits;
    const auto [oursMs, floorMs] = searchTimes(
        [&] {
            DirectoryStore store(location);
            oursHits = hitLines(store.searchMembersByNumber(numberKey));
        },
        [&] { bareHits = searchDirectly(raw, "search_number", numberPattern); });
    if (oursHits != bareHits || oursHits.isEmpty())
        throw std::runtime_error("server.search.number: the two routes found different hits");
    figures.append({QStringLiteral("server.search.number"), oursMs, floorMs});
    query(raw, "RESET jit");
}

// The first page of the viewer's search window: the root's members first,
// then those of real groups, as many as a page holds. The floor is one
// statement planned for its key, without parallel workers as ours: both
// parts under one LIMIT, the second read only when the first falls short.
// Its lines are ours, compared byte for byte.
void searchPageFigures(QList<BenchFigure> &figures, const QString &location, PGconn *raw)
{
    query(raw, "SET jit = off");
    query(raw, "SET max_parallel_workers_per_gather = 0");
    const bool pairs = hasNamePairsIndex(raw);
    const std::pair<const char *, QString> keys[] = {{"server.search.page", QStringLiteral("林")},
                                                     {"server.search.page.three", QStringLiteral("田中 美咲")}};
    for (const auto &[figure, key] : keys) {
        const QByteArray criterion = key.size() <= 2 && pairs ? "name_pairs(tblMember.Name) @> ARRAY[lower($1)]"
                                                              : "tblMember.Name ILIKE '%' || $1 || '%' ESCAPE ''";
        const QByteArray fields = "tblMember.ID, tblMember.Name, tblMember.PhoneNumber, tblMember.Memo, "
                                  "tblMember.ParentID";
        const QByteArray sql = "(SELECT '' AS GroupName, " + fields
                               + " FROM tblMember WHERE tblMember.ParentID = 0 AND " + criterion
                               + " ORDER BY tblMember.SortNumber, tblMember.ID LIMIT $2) UNION ALL "
                                 "(SELECT tblGroup.Name, "
                               + fields
                               + " FROM tblGroup INNER JOIN tblMember ON "
                                 "tblGroup.ID = tblMember.ParentID WHERE "
                               + criterion + " ORDER BY tblMember.ID LIMIT $2) LIMIT $2";
        const QByteArray value = key.toUtf8();
        const QByteArray rows = QByteArray::number(MemberSearchPages::PageRows);
        QByteArray oursHits;
        QByteArray bareHits;
        const auto [oursMs, floorMs] = searchTimes(
            [&] {
                DirectoryStore store(location, DirectoryStore::Access::ReadOnly);
                oursHits = hitLines(phone::ViewerSearchPages(key).next(store));
            },
            [&] {
                const char *values[] = {value.constData(), rows.constData()};
                const Result page(PQexecParams(raw, sql.constData(), 2, nullptr, values, nullptr, nullptr, 0),
                                  &PQclear);
                if (PQresultStatus(page.get()) != PGRES_TUPLES_OK)
                    throw std::runtime_error(PQerrorMessage(raw));
                bareHits = rowLines(page.get());
            });
        if (oursHits != bareHits || oursHits.isEmpty())
            throw std::runtime_error(std::string(figure) + ": the two routes found different hits");
        figures.append({QString::fromLatin1(figure), oursMs, floorMs});
    }
    query(raw, "RESET max_parallel_workers_per_gather");
    query(raw, "RESET jit");
}

// The group that holds the most members, asked by bare libpq.
int largestGroup(PGconn *connection)
{
    Result result(PQexec(connection, "SELECT ParentID FROM tblMember WHERE ParentID <> 0 GROUP BY ParentID "
                                     "ORDER BY COUNT(*) DESC, ParentID LIMIT 1"),
                  &PQclear);
    if (PQresultStatus(result.get()) != PGRES_TUPLES_OK)
        throw std::runtime_error(PQerrorMessage(connection));
    return PQntuples(result.get()) > 0 ? QByteArray(PQgetvalue(result.get(), 0, 0)).toInt() : 0;
}

QList<BenchFigure> serverFigures(const BenchContext &context)
{
    if (context.location.isEmpty())
        return {};
    const QString location = context.location;
    Connection bare = connect(location);
    PGconn *raw = bare.get();
    const int group = largestGroup(raw);
    int member = 0;
    {
        DirectoryStore store(location);
        member = store.membersUnder(group).value(0).id;
    }
    const QByteArray groupText = QByteArray::number(group);
    const QByteArray memberText = QByteArray::number(member);
    const auto perOperation = [](const std::function<void()> &work) {
        return bestOfMs(Runs, [&] {
                   for (int i = 0; i < OperationsPerRun; ++i)
                       work();
               })
            / OperationsPerRun;
    };

    QList<BenchFigure> figures;
    // Opening: a kept connection taken again, its socket looked at once for
    // anything the server sent meanwhile (a dropped connection's last
    // message), without a round trip.
    figures.append({QStringLiteral("server.open"), perOperation([&] { DirectoryStore store(location); }),
                    perOperation([&] {
                        pollfd waiting{PQsocket(raw), POLLIN | POLLRDHUP, 0};
                        if (::poll(&waiting, 1, 0) != 0)
                            throw std::runtime_error("server.open: the bare connection was dropped");
                    })});
    figures.append({QStringLiteral("server.tree"),
                    perOperation([&] {
                        DirectoryStore store(location);
                        store.groupOutlines();
                    }),
                    perOperation([&] {
                        query(raw, "SELECT ID, ParentID, Name FROM tblGroup ORDER BY ParentID ASC, SortNumber ASC, ID ASC");
                    })});
    prepareMenu(raw);
    QByteArray oursMenu;
    QByteArray bareMenu;
    figures.append({QStringLiteral("server.menu"), perOperation([&] { oursMenu = menuOurs(location, group); }),
                    perOperation([&] { bareMenu = menuDirectly(raw, groupText); })});
    if (oursMenu != bareMenu || oursMenu.isEmpty())
        throw std::runtime_error("server.menu: the two routes read different menus");
    searchFigures(figures, location, raw);
    searchPageFigures(figures, location, raw);
    // A memo save as the memo window makes it: the stored memo read and
    // compared with what the window read, then one conditional write in a
    // transaction that takes no writers' turn. The floor makes the same read
    // and the same write by prepared statements; after both, the stored
    // memo is the one each wrote.
    QDateTime written = QDateTime::currentDateTime();
    written.setTime(QTime(written.time().hour(), written.time().minute(), written.time().second()));
    const QString memo = QStringLiteral("bench");
    MemoBaseline baseline;
    {
        DirectoryStore store(location);
        const std::optional<MemberRecord> found = store.findMember(member);
        if (!found)
            throw std::runtime_error("server.memo: the member is gone");
        baseline = MemoBaseline::of(*found);
    }
    prepareMemo(raw);
    const double oursMemo = perOperation([&] {
        DirectoryStore store(location);
        const MemoWriteResult result = writeMemoIfUnchanged(store, member, baseline, memo, written);
        if (result.outcome != MemoWriteOutcome::Written)
            throw std::runtime_error("server.memo: ours did not write the memo");
        baseline = result.stored;
    });
    const QByteArray memoText = memo.toUtf8();
    const QByteArray dateText = storedDateText(written).toUtf8();
    const double limitMemo = perOperation([&] {
        if (!writeMemoDirectly(raw, memberText, memoText, dateText))
            throw std::runtime_error("server.memo: the floor did not write the memo");
    });
    {
        const Result stored = preparedAnswer(raw, "memo_read", {memberText});
        if (PQntuples(stored.get()) != 1 || QByteArray(PQgetvalue(stored.get(), 0, 0)) != memoText
            || QByteArray(PQgetvalue(stored.get(), 0, 1)) != dateText || baseline.memo != memo
            || baseline.written != written)
            throw std::runtime_error("server.memo: the two routes stored different memos");
    }
    figures.append({QStringLiteral("server.memo"), oursMemo, limitMemo});
    return figures;
}

const BenchRegistration registration("server", serverFigures);

} // namespace
