// server.*: the store's operations on a directory on a PostgreSQL server
// (kobaru-bench --location URI), each against the same statements sent by
// bare libpq over one kept connection.
#include "bench/Bench.h"

#include "common/core/DirectoryStore.h"

#include <libpq-fe.h>

#include <memory>
#include <optional>
#include <utility>
#include <stdexcept>
#include <vector>

namespace {

constexpr int Runs = 5;
constexpr int OperationsPerRun = 50;

using Connection = std::unique_ptr<PGconn, decltype(&PQfinish)>;
using Result = std::unique_ptr<PGresult, decltype(&PQclear)>;

Connection connect(const QString &location)
{
    Connection connection(PQconnectdb(location.toUtf8().constData()), &PQfinish);
    if (PQstatus(connection.get()) != CONNECTION_OK)
        throw std::runtime_error(PQerrorMessage(connection.get()));
    return connection;
}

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

QByteArray groupLines(const PGresult *result)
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
    out += groupLines(own.get());
    const Result members = preparedAnswer(connection, "menu_members", {group});
    for (int row = 0; row < PQntuples(members.get()); ++row) {
        const bool hasMemo = !PQgetisnull(members.get(), row, 3) && !textOf(members.get(), row, 3).isEmpty();
        textOf(members.get(), row, 4);
        out += line({textOf(members.get(), row, 0), textOf(members.get(), row, 1), textOf(members.get(), row, 2),
                     hasMemo ? QStringLiteral("1") : QStringLiteral("0")});
    }
    const Result groups = preparedAnswer(connection, "menu_groups", {group});
    out += groupLines(groups.get());
    return out;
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
    // Opening: a kept connection, asked once whether it is still there.
    figures.append({QStringLiteral("server.open"), perOperation([&] { DirectoryStore store(location); }),
                    perOperation([&] { query(raw, "SELECT 1"); })});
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
    const QString key = QStringLiteral("田中");
    const QByteArray pattern = QStringLiteral("%%1%").arg(key).toUtf8();
    figures.append({QStringLiteral("server.search"),
                    perOperation([&] {
                        DirectoryStore store(location);
                        store.searchMembers(key);
                    }),
                    perOperation([&] {
                        query(raw,
                              "SELECT tblGroup.Name AS GroupName, tblMember.ID, tblMember.Name, tblMember.PhoneNumber, "
                              "tblMember.Memo, tblMember.ParentID FROM tblGroup INNER JOIN tblMember ON tblGroup.ID = "
                              "tblMember.ParentID WHERE tblMember.Name ILIKE $1 ESCAPE ''",
                              {pattern});
                        query(raw,
                              "SELECT NULL, ID, Name, PhoneNumber, Memo, ParentID FROM tblMember WHERE ParentID = $1 "
                              "AND Name ILIKE $2 ESCAPE ''",
                              {QByteArray("0"), pattern});
                    })});
    // A memo save is a write: its turn (the row of tblWriterTurn) and its
    // commit.
    const QDateTime written = QDateTime::currentDateTime();
    figures.append({QStringLiteral("server.memo"),
                    perOperation([&] {
                        DirectoryStore store(location);
                        store.setMemo(member, QStringLiteral("bench"), written);
                    }),
                    perOperation([&] {
                        query(raw, "BEGIN");
                        query(raw, "SELECT set_config('lock_timeout', $1, true), to_regclass($2) IS NOT NULL",
                              {QByteArray("3000ms"), QByteArray("tblwriterturn")});
                        query(raw, "SELECT Turn FROM tblWriterTurn FOR UPDATE");
                        query(raw, "UPDATE tblMember SET Memo=$1, DateWritingMemo=$2 WHERE ID=$3",
                              {QByteArray("bench"), storedDateText(written).toUtf8(), memberText});
                        query(raw, "COMMIT");
                    })});
    return figures;
}

const BenchRegistration registration("server", serverFigures);

} // namespace
