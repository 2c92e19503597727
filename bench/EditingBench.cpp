// manager.delete: deleting a group that holds 1,000 subgroups and 20,000
// members (times the scale) through the manager's cascade, against one recursive-CTE delete of
// the same rows on bare SQLite.
#include "bench/BareDatabase.h"
#include "bench/Bench.h"

#include "common/core/DirectoryStore.h"
#include "manager/logic/GroupDeletion.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <sqlite3.h>

#include <algorithm>
#include <limits>
#include <stdexcept>

using namespace vorla;

namespace {

constexpr int Runs = 3;
constexpr int Sections = 10;
constexpr int TeamsPerSection = 99; // 10 sections + 990 teams = 1,000 subgroups
constexpr int MembersPerSubgroup = 20; // 20,000 members

// Inserts one row of a prepared group or member INSERT and answers its ID.
sqlite3_int64 insert(BareDatabase &database, sqlite3_stmt *statement, sqlite3_int64 parent, int sortNumber)
{
    sqlite3_bind_int64(statement, 1, parent);
    sqlite3_bind_int(statement, 2, sortNumber);
    database.step(statement);
    return database.lastInsertId();
}

// Adds the group to be deleted, with its sections, teams and members, and
// returns its ID.
int addDoomedGroup(const QString &path, int teamsPerSection)
{
    BareDatabase connection(path);
    connection.execute("BEGIN");
    sqlite3_stmt *group = connection.prepare(
        "INSERT INTO tblGroup (ParentID, PersonalID, Name, PhoneNumber, FaxNumber, SortNumber, MemberSort) "
        "VALUES (?, '', 'bench group', '', '', ?, 0)");
    sqlite3_stmt *member = connection.prepare(
        "INSERT INTO tblMember (ParentID, PersonalID, Name, LastName, FirstName, PhoneNumber, Memo, "
        "DateWritingMemo, SortNumber) VALUES (?, '', 'bench member', '', '', '1234', '', "
        "'2026-12-24T09:05:00', ?)");
    const sqlite3_int64 top = insert(connection, group, 0, 1);
    const auto addMembers = [&](sqlite3_int64 parent) {
        for (int i = 1; i <= MembersPerSubgroup; ++i)
            insert(connection, member, parent, i);
    };
    for (int s = 1; s <= Sections; ++s) {
        const sqlite3_int64 section = insert(connection, group, top, s);
        addMembers(section);
        for (int t = 1; t <= teamsPerSection; ++t)
            addMembers(insert(connection, group, section, t));
    }
    sqlite3_finalize(group);
    sqlite3_finalize(member);
    connection.execute("COMMIT");
    return int(top);
}

void deleteDirectly(const QString &path, int id)
{
    BareDatabase connection(path);
    connection.execute("BEGIN IMMEDIATE");
    const QByteArray below = QByteArrayLiteral("WITH RECURSIVE below(ID) AS (SELECT ") + QByteArray::number(id)
                             + QByteArrayLiteral(" UNION SELECT tblGroup.ID FROM tblGroup JOIN below ON "
                                                 "tblGroup.ParentID = below.ID) ");
    connection.execute((below + "DELETE FROM tblMember WHERE ParentID IN below").constData());
    connection.execute((below + "DELETE FROM tblGroup WHERE ID IN below").constData());
    connection.execute("COMMIT");
}

QList<BenchFigure> benchDelete(const BenchContext &context)
{
    double ours = std::numeric_limits<double>::max();
    double limit = std::numeric_limits<double>::max();
    for (int run = 0; run < Runs; ++run) {
        const QString oursPath = context.freshCopy(QStringLiteral("delete-ours.db"));
        const QString limitPath = context.freshCopy(QStringLiteral("delete-limit.db"));
        const int teams = context.scaled(Sections + Sections * TeamsPerSection) / Sections - 1;
        const int oursId = addDoomedGroup(oursPath, teams);
        const int limitId = addDoomedGroup(limitPath, teams);

        QElapsedTimer timer;
        timer.start();
        {
            DirectoryStore store(oursPath);
            deleteGroupWithContents(store, oursId);
        }
        ours = std::min(ours, timer.nsecsElapsed() / 1e6);

        timer.restart();
        deleteDirectly(limitPath, limitId);
        limit = std::min(limit, timer.nsecsElapsed() / 1e6);

        // Both routes must have left the same directory behind.
        const char *sizes = "SELECT (SELECT COUNT(*) FROM tblGroup) * 1000000 + (SELECT COUNT(*) FROM tblMember)";
        if (BareDatabase(oursPath).count(sizes) != BareDatabase(limitPath).count(sizes))
            throw std::runtime_error("manager.delete left another directory than the direct delete");
        QFile::remove(oursPath);
        QFile::remove(limitPath);
    }
    return {{QStringLiteral("manager.delete"), ours, limit}};
}

const BenchRegistration registration("manager", benchDelete);

} // namespace
