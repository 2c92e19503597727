// The reads of DirectoryStore that walk the whole directory in an order the
// caller gives: the phone lists read every group and member this way.
#include "common/core/DirectoryStore.h"

#include "common/core/StoreStatements.h"

#include <QSqlDriver>

#include <sqlite3.h>

#include <algorithm>
#include <vector>

using namespace store_sqlite;

namespace {

// An ID as the other reads take it (QVariant::toInt: a text that is not a
// number is 0).
int idOf(sqlite3_value *value)
{
    if (sqlite3_value_type(value) == SQLITE_INTEGER)
        return int(sqlite3_value_int64(value));
    return variantOf(value).toInt();
}

// placeOf(id): the caller's place of a group ID, NULL for a group without one.
void placeFunction(sqlite3_context *context, int, sqlite3_value **arguments)
{
    const auto *places = static_cast<const QHash<int, int> *>(sqlite3_user_data(context));
    const auto found = places->constFind(idOf(arguments[0]));
    if (found == places->constEnd())
        sqlite3_result_null(context);
    else
        sqlite3_result_int(context, *found);
}

constexpr const char *PlaceFunctionName = "kobaru_place";

// Registers placeOf on the connection for one read and removes it after, so
// the function never outlives the places it looks up.
class PlaceFunction {
public:
    PlaceFunction(sqlite3 *connection, const QHash<int, int> &places) : m_connection(connection)
    {
        const int result = sqlite3_create_function(connection, PlaceFunctionName, 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                                                   const_cast<QHash<int, int> *>(&places), placeFunction, nullptr,
                                                   nullptr);
        if (result != SQLITE_OK)
            throw errorOf(connection, result);
    }
    ~PlaceFunction()
    {
        sqlite3_create_function(m_connection, PlaceFunctionName, 1, SQLITE_UTF8, nullptr, nullptr, nullptr, nullptr);
    }
    PlaceFunction(const PlaceFunction &) = delete;
    PlaceFunction &operator=(const PlaceFunction &) = delete;

private:
    sqlite3 *m_connection;
};

// Groups and members in two sorted reads that are merged: SQLite's sorter
// works through a table in sequence and spills to temporary files, where
// walking the members' index in its order would visit the table's pages at
// random. Rows without a place sort first, as NULL, and are skipped.
constexpr const char
    *PlacedGroupsSql = "SELECT kobaru_place(ID) AS place, Name, PhoneNumber, FaxNumber FROM tblGroup ORDER BY place";
constexpr const char *PlacedMembersSql =
    "SELECT kobaru_place(ParentID) AS place, Name, PhoneNumber FROM tblMember ORDER BY place, SortNumber, ID";

// Steps to the next row that has a place; false at the end.
bool stepToPlaced(sqlite3 *connection, sqlite3_stmt *statement)
{
    int result;
    while ((result = sqlite3_step(statement)) == SQLITE_ROW)
        if (sqlite3_column_type(statement, 0) != SQLITE_NULL)
            return true;
    if (result != SQLITE_DONE)
        throw errorOf(connection, result);
    return false;
}

} // namespace

QList<GroupLink> DirectoryStore::groupLinks()
{
    QSqlQuery &query = run(
        QStringLiteral("SELECT ID, ParentID FROM tblGroup ORDER BY ParentID ASC, SortNumber ASC, ID ASC"));
    QList<GroupLink> links;
    while (query.next())
        links.append({query.value(0).toInt(), query.value(1).toInt()});
    query.finish();
    return links;
}

// The same rows from a server: its driver hands whole answers over, so the
// rows are read into memory and put in the same order here (a stable sort by
// place keeps the members' SortNumber and ID order within a place).
void DirectoryStore::forEachPlacedServerRow(const QHash<int, int> &places,
                                            const std::function<void(const PlacedRow &)> &visit)
{
    struct Row {
        int place;
        QString name;
        QString phoneNumber;
        QString faxNumber;
    };
    const auto text = [](const QSqlQuery &query, int column) {
        const QVariant value = query.value(column);
        return value.isNull() ? QString() : value.toString();
    };
    const auto placedRows = [&](const QString &sql, bool groups) {
        std::vector<Row> rows;
        QSqlQuery &query = run(sql);
        while (query.next()) {
            const auto found = places.constFind(query.value(0).toInt());
            if (found == places.constEnd())
                continue;
            rows.push_back({*found, text(query, 1), text(query, 2), groups ? text(query, 3) : QString()});
        }
        query.finish();
        std::stable_sort(rows.begin(), rows.end(), [](const Row &a, const Row &b) { return a.place < b.place; });
        return rows;
    };
    const std::vector<Row> groups = placedRows(
        QStringLiteral("SELECT ID, Name, PhoneNumber, FaxNumber FROM tblGroup ORDER BY ID"), true);
    const std::vector<Row> members = placedRows(
        QStringLiteral("SELECT ParentID, Name, PhoneNumber FROM tblMember ORDER BY SortNumber, ID"), false);
    auto group = groups.begin();
    auto member = members.begin();
    PlacedRow row;
    while (group != groups.end() || member != members.end()) {
        // A group's row comes before the members at its place.
        if (group != groups.end() && (member == members.end() || group->place <= member->place)) {
            row.place = group->place;
            row.kind = RowKind::Group;
            row.name = group->name;
            row.phoneNumber = group->phoneNumber;
            row.faxNumber = group->faxNumber;
            ++group;
        } else {
            row.place = member->place;
            row.kind = RowKind::Member;
            row.name = member->name;
            row.phoneNumber = member->phoneNumber;
            row.faxNumber = QStringView();
            ++member;
        }
        visit(row);
    }
}

void DirectoryStore::forEachPlacedRow(const QHash<int, int> &places,
                                      const std::function<void(const PlacedRow &)> &visit)
{
    if (m_server) {
        forEachPlacedServerRow(places, visit);
        return;
    }
    sqlite3 *connection = handleOf(m_database);
    const PlaceFunction function(connection, places);
    const Statement groups = prepare(connection, PlacedGroupsSql);
    const Statement members = prepare(connection, PlacedMembersSql);
    bool groupLeft = stepToPlaced(connection, groups.get());
    bool memberLeft = stepToPlaced(connection, members.get());
    PlacedRow row;
    QString spare[3];
    while (groupLeft || memberLeft) {
        const int groupPlace = groupLeft ? sqlite3_column_int(groups.get(), 0) : 0;
        const int memberPlace = memberLeft ? sqlite3_column_int(members.get(), 0) : 0;
        // A group's row comes before the members at its place.
        if (groupLeft && (!memberLeft || groupPlace <= memberPlace)) {
            row.place = groupPlace;
            row.kind = RowKind::Group;
            row.name = textAt(groups.get(), 1, spare[0]);
            row.phoneNumber = textAt(groups.get(), 2, spare[1]);
            row.faxNumber = textAt(groups.get(), 3, spare[2]);
            visit(row);
            groupLeft = stepToPlaced(connection, groups.get());
        } else {
            row.place = memberPlace;
            row.kind = RowKind::Member;
            row.name = textAt(members.get(), 1, spare[0]);
            row.phoneNumber = textAt(members.get(), 2, spare[1]);
            row.faxNumber = QStringView();
            visit(row);
            memberLeft = stepToPlaced(connection, members.get());
        }
    }
}
