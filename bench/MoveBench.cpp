// manager.move: a drop of 50,000 members (times the scale) of one group onto
// another through the manager's move, against one bare UPDATE of the same
// rows in one transaction on bare SQLite.
#include "bench/BareDatabase.h"
#include "bench/Bench.h"

#include "common/core/DirectoryStore.h"
#include "common/core/Keys.h"
#include "manager/logic/ItemMoves.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStringList>

#include <sqlite3.h>

#include <algorithm>
#include <limits>
#include <stdexcept>

using namespace vorla;

namespace {

constexpr int Runs = 3;
constexpr int MovedMembers = 50000;

// Every member's ID and ParentID in ID order, folded into one number.
quint64 memberPlaces(BareDatabase &database)
{
    sqlite3_stmt *statement = database.prepare("SELECT ID, ParentID FROM tblMember ORDER BY ID");
    quint64 hash = 14695981039346656037ULL;
    while (sqlite3_step(statement) == SQLITE_ROW)
        for (int column = 0; column < 2; ++column)
            hash = (hash ^ quint64(sqlite3_column_int64(statement, column))) * 1099511628211ULL;
    sqlite3_finalize(statement);
    return hash;
}

struct MoveFixture {
    int source = 0;
    int target = 0;
    QStringList memberKeys;
};

// Adds the source group with its members and the empty target group.
MoveFixture addGroupsToMoveBetween(const QString &path, int members)
{
    BareDatabase connection(path);
    connection.execute("BEGIN");
    sqlite3_stmt *group = connection.prepare(
        "INSERT INTO tblGroup (ParentID, PersonalID, Name, PhoneNumber, FaxNumber, SortNumber, MemberSort) "
        "VALUES (0, '', 'bench move', '', '', 1, 0)");
    sqlite3_stmt *member = connection.prepare(
        "INSERT INTO tblMember (ParentID, PersonalID, Name, LastName, FirstName, PhoneNumber, Memo, "
        "DateWritingMemo, SortNumber) VALUES (?, '', 'bench member', '', '', '1234', '', "
        "'2026-12-24T09:05:00', ?)");
    MoveFixture fixture;
    connection.step(group);
    fixture.source = int(connection.lastInsertId());
    connection.step(group);
    fixture.target = int(connection.lastInsertId());
    for (int i = 1; i <= members; ++i) {
        sqlite3_bind_int(member, 1, fixture.source);
        sqlite3_bind_int(member, 2, i);
        connection.step(member);
        fixture.memberKeys << keys::memberKey(int(connection.lastInsertId()));
    }
    sqlite3_finalize(group);
    sqlite3_finalize(member);
    connection.execute("COMMIT");
    return fixture;
}

void moveDirectly(const QString &path, int source, int target)
{
    BareDatabase connection(path);
    connection.execute("BEGIN IMMEDIATE");
    sqlite3_stmt *update = connection.prepare("UPDATE tblMember SET ParentID = ? WHERE ParentID = ?");
    sqlite3_bind_int(update, 1, target);
    sqlite3_bind_int(update, 2, source);
    connection.step(update);
    sqlite3_finalize(update);
    connection.execute("COMMIT");
}

QList<BenchFigure> benchMove(const BenchContext &context)
{
    double ours = std::numeric_limits<double>::max();
    double limit = std::numeric_limits<double>::max();
    for (int run = 0; run < Runs; ++run) {
        const QString oursPath = context.freshCopy(QStringLiteral("move-ours.db"));
        const QString limitPath = context.freshCopy(QStringLiteral("move-limit.db"));
        const MoveFixture oursFixture = addGroupsToMoveBetween(oursPath, context.scaled(MovedMembers));
        const MoveFixture limitFixture = addGroupsToMoveBetween(limitPath, context.scaled(MovedMembers));

        QElapsedTimer timer;
        timer.start();
        {
            DirectoryStore store(oursPath);
            MoveItems(store, oursFixture.memberKeys, keys::groupKey(oursFixture.target));
        }
        ours = std::min(ours, timer.nsecsElapsed() / 1e6);

        timer.restart();
        moveDirectly(limitPath, limitFixture.source, limitFixture.target);
        limit = std::min(limit, timer.nsecsElapsed() / 1e6);

        // Both routes must have left every member in the same place.
        {
            BareDatabase oursResult(oursPath);
            BareDatabase limitResult(limitPath);
            if (memberPlaces(oursResult) != memberPlaces(limitResult))
                throw std::runtime_error("manager.move left other rows than the direct update");
        }
        QFile::remove(oursPath);
        QFile::remove(limitPath);
    }
    return {{QStringLiteral("manager.move"), ours, limit}};
}

const BenchRegistration registration("manager", benchMove);

} // namespace
