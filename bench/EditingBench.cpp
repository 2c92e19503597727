// manager.delete: deleting a group that holds 1,000 subgroups and 20,000
// members (times the scale) through the manager's cascade, against one recursive-CTE delete of
// the same rows on bare SQLite.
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

class Connection {
public:
    explicit Connection(const QString &path)
    {
        if (sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(m_db));
    }
    ~Connection() { sqlite3_close(m_db); }
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    void exec(const char *sql)
    {
        if (sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(m_db));
    }

    sqlite3_stmt *prepare(const char *sql)
    {
        sqlite3_stmt *statement = nullptr;
        if (sqlite3_prepare_v2(m_db, sql, -1, &statement, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(m_db));
        return statement;
    }

    sqlite3_int64 insert(sqlite3_stmt *statement, sqlite3_int64 parent, int sortNumber)
    {
        sqlite3_bind_int64(statement, 1, parent);
        sqlite3_bind_int(statement, 2, sortNumber);
        if (sqlite3_step(statement) != SQLITE_DONE)
            throw std::runtime_error(sqlite3_errmsg(m_db));
        sqlite3_reset(statement);
        return sqlite3_last_insert_rowid(m_db);
    }

    int count(const char *sql)
    {
        sqlite3_stmt *statement = prepare(sql);
        const int result = sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int(statement, 0) : -1;
        sqlite3_finalize(statement);
        return result;
    }

private:
    sqlite3 *m_db = nullptr;
};

// Adds the group to be deleted, with its sections, teams and members, and
// returns its ID.
int addDoomedGroup(const QString &path, int teamsPerSection)
{
    Connection connection(path);
    connection.exec("BEGIN");
    sqlite3_stmt *group = connection.prepare(
        "INSERT INTO tblGroup (ParentID, PersonalID, Name, PhoneNumber, FaxNumber, SortNumber, MemberSort) "
        "VALUES (?, '', 'bench group', '', '', ?, 0)");
    sqlite3_stmt *member = connection.prepare(
        "INSERT INTO tblMember (ParentID, PersonalID, Name, LastName, FirstName, PhoneNumber, Memo, "
        "DateWritingMemo, SortNumber) VALUES (?, '', 'bench member', '', '', '1234', '', "
        "'2026-12-24T09:05:00', ?)");
    const sqlite3_int64 top = connection.insert(group, 0, 1);
    const auto addMembers = [&](sqlite3_int64 parent) {
        for (int i = 1; i <= MembersPerSubgroup; ++i)
            connection.insert(member, parent, i);
    };
    for (int s = 1; s <= Sections; ++s) {
        const sqlite3_int64 section = connection.insert(group, top, s);
        addMembers(section);
        for (int t = 1; t <= teamsPerSection; ++t)
            addMembers(connection.insert(group, section, t));
    }
    sqlite3_finalize(group);
    sqlite3_finalize(member);
    connection.exec("COMMIT");
    return int(top);
}

QString freshCopy(const BenchContext &context, const QString &name)
{
    const QString path = QDir(context.workFolder).filePath(name);
    QFile::remove(path);
    if (!QFile::copy(context.databasePath, path))
        throw std::runtime_error("cannot copy the bench directory");
    return path;
}

void deleteDirectly(const QString &path, int id)
{
    Connection connection(path);
    connection.exec("BEGIN IMMEDIATE");
    const QByteArray below = QByteArrayLiteral("WITH RECURSIVE below(ID) AS (SELECT ") + QByteArray::number(id)
                             + QByteArrayLiteral(" UNION SELECT tblGroup.ID FROM tblGroup JOIN below ON "
                                                 "tblGroup.ParentID = below.ID) ");
    connection.exec((below + "DELETE FROM tblMember WHERE ParentID IN below").constData());
    connection.exec((below + "DELETE FROM tblGroup WHERE ID IN below").constData());
    connection.exec("COMMIT");
}

QList<BenchFigure> benchDelete(const BenchContext &context)
{
    double ours = std::numeric_limits<double>::max();
    double limit = std::numeric_limits<double>::max();
    for (int run = 0; run < Runs; ++run) {
        const QString oursPath = freshCopy(context, QStringLiteral("delete-ours.db"));
        const QString limitPath = freshCopy(context, QStringLiteral("delete-limit.db"));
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
        if (Connection(oursPath).count(sizes) != Connection(limitPath).count(sizes))
            throw std::runtime_error("manager.delete left another directory than the direct delete");
        QFile::remove(oursPath);
        QFile::remove(limitPath);
    }
    return {{QStringLiteral("manager.delete"), ours, limit}};
}

const BenchRegistration registration("manager", benchDelete);

} // namespace
