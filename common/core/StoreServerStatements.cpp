// Statements the programs make most often (the viewer's menus and memos,
// the manager's tree), sent to a server by libpq's own prepared statements:
// the Qt driver runs its prepared statements as an SQL EXECUTE with the
// values written into the text, which the server parses on every call.
#include "common/core/DirectoryStore.h"

#include "common/core/StoreRowMapping.h"

#include <QSqlDriver>
#include <QScopeGuard>
#include <QSqlError>

#include <cstring>

#include <libpq-fe.h>

namespace {

PGconn *serverConnectionOf(const QSqlDatabase &database)
{
    if (!database.isValid() || !database.driver())
        return nullptr;
    const QVariant handle = database.driver()->handle();
    if (!handle.isValid()
        || (std::strcmp(handle.typeName(), "pg_conn*") != 0 && std::strcmp(handle.typeName(), "PGconn*") != 0))
        return nullptr;
    return *static_cast<PGconn *const *>(handle.constData());
}

// A row of a libpq answer as StoreRowMapping.h reads it, each field
// converted as the Qt driver and the other reads convert it.
class ServerRow {
public:
    ServerRow(const PGresult *result, int row) : m_result(result), m_row(row) {}
    int number(int column) const { return isNull(column) ? 0 : bytes(column).toInt(); }
    int id(int column) const { return isNull(column) ? 0 : int(bytes(column).toLongLong()); }
    QString text(int column) const
    {
        if (isNull(column))
            return QString();
        const QByteArrayView field = bytes(column);
        return field.isEmpty() ? QStringLiteral("") : QString::fromUtf8(field);
    }
    bool hasText(int column) const { return !isNull(column) && !bytes(column).isEmpty(); }
    void readMemoDate(int column, MenuMemberRow *member) const
    {
        if (isNull(column))
            return;
        const QString date = text(column);
        if (!plainStoredDate(QStringView(date), &member->writtenDate, &member->writtenTime))
            member->dateWritingMemo = date;
    }

private:
    bool isNull(int column) const { return PQgetisnull(m_result, m_row, column) != 0; }
    QByteArrayView bytes(int column) const
    {
        return QByteArrayView(PQgetvalue(m_result, m_row, column), PQgetlength(m_result, m_row, column));
    }

    const PGresult *m_result;
    int m_row;
};

// A bound value as libpq's text: a null value as NULL, empty text as text.
QByteArray serverText(const QVariant &value)
{
    if (value.isNull())
        return QByteArray();
    const QByteArray text = value.toString().toUtf8();
    return text.isNull() ? QByteArray("") : text;
}

// libpq's parameters: the texts' bytes, a null text as NULL. The texts
// must outlive them.
std::vector<const char *> textsOf(const QList<QByteArray> &texts)
{
    std::vector<const char *> pointers;
    pointers.reserve(std::size_t(texts.size()));
    for (const QByteArray &text : texts)
        pointers.push_back(text.isNull() ? nullptr : text.constData());
    return pointers;
}

} // namespace

DirectoryStore::ServerAnswer DirectoryStore::runOnServer(const char *name, const char *sql,
                                                         const QList<QByteArray> &values)
{
    PGconn *connection = serverConnectionOf(m_database);
    if (!connection)
        throw DatabaseError(DatabaseError::Kind::Failed, QStringLiteral("no server connection"));
    const QByteArray statement(name);
    if (!m_serverPrepared.contains(statement)) {
        awaitAnswer([&] { return PQprepare(connection, name, sql, int(values.size()), nullptr); });
        m_serverPrepared.insert(statement);
    }
    const std::vector<const char *> texts = textsOf(values);
    return awaitAnswer(
        [&] { return PQexecPrepared(connection, name, int(texts.size()), texts.data(), nullptr, nullptr, 0); });
}

DirectoryStore::ServerAnswer DirectoryStore::awaitAnswer(const std::function<pg_result *()> &send)
{
    ServerAnswer answer(nullptr, &PQclear);
    answered([&] {
        answer.reset(send());
        return true;
    });
    const ExecStatusType status = PQresultStatus(answer.get());
    if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK)
        failOnServer(answer.get());
    return answer;
}

void DirectoryStore::failOnServer(const PGresult *answer)
{
    const char *state = answer ? PQresultErrorField(answer, PG_DIAG_SQLSTATE) : nullptr;
    const QString message = answer ? QString::fromUtf8(PQresultErrorMessage(answer)).trimmed()
                                   : QString::fromUtf8(PQerrorMessage(serverConnectionOf(m_database))).trimmed();
    failWith(QSqlError(QStringLiteral("QPSQL: Unable to create query"), message, QSqlError::StatementError,
                       state ? QString::fromLatin1(state) : QString()));
}

QList<GroupOutline> DirectoryStore::groupOutlinesOnServer()
{
    const ServerAnswer answer = runOnServer(
        "kobaru_group_outlines", "SELECT ID, ParentID, Name FROM tblGroup ORDER BY ParentID ASC, SortNumber ASC, ID ASC",
        {});
    QList<GroupOutline> groups;
    groups.reserve(PQntuples(answer.get()));
    for (int row = 0; row < PQntuples(answer.get()); ++row) {
        const ServerRow fields(answer.get(), row);
        groups.append({fields.id(0), fields.id(1), fields.text(2)});
    }
    return groups;
}

std::optional<GroupRecord> DirectoryStore::menuGroupOnServer(int id)
{
    const ServerAnswer answer = runOnServer("kobaru_menu_group",
                                            "SELECT ID, ParentID, PersonalID, Name, PhoneNumber, FaxNumber, "
                                            "SortNumber, MemberSort FROM tblGroup WHERE ID=$1",
                                            {QByteArray::number(id)});
    if (PQntuples(answer.get()) == 0)
        return std::nullopt;
    return store_rows::groupOf(ServerRow(answer.get(), 0));
}

QList<GroupRecord> DirectoryStore::menuGroupsUnderOnServer(int parentId)
{
    const ServerAnswer answer = runOnServer("kobaru_menu_groups",
                                            "SELECT ID, ParentID, PersonalID, Name, PhoneNumber, FaxNumber, "
                                            "SortNumber, MemberSort FROM tblGroup WHERE ParentID=$1 "
                                            "ORDER BY SortNumber ASC, ID ASC",
                                            {QByteArray::number(parentId)});
    QList<GroupRecord> groups;
    groups.reserve(PQntuples(answer.get()));
    for (int row = 0; row < PQntuples(answer.get()); ++row)
        groups.append(store_rows::groupOf(ServerRow(answer.get(), row)));
    return groups;
}

QList<MenuMemberRow> DirectoryStore::menuMembersOnServer(int parentId)
{
    const ServerAnswer answer = runOnServer("kobaru_menu_members",
                                            "SELECT ID, Name, PhoneNumber, Memo, DateWritingMemo FROM tblMember "
                                            "WHERE ParentID=$1 ORDER BY SortNumber ASC, ID ASC",
                                            {QByteArray::number(parentId)});
    QList<MenuMemberRow> members;
    members.reserve(PQntuples(answer.get()));
    for (int row = 0; row < PQntuples(answer.get()); ++row)
        members.append(store_rows::menuMemberOf(ServerRow(answer.get(), row)));
    return members;
}

std::optional<DirectoryStore::StoredMemo> DirectoryStore::storedMemoOnServer(int memberId)
{
    const ServerAnswer answer = runOnServer(
        "kobaru_memo_read", "SELECT Memo, DateWritingMemo FROM tblMember WHERE ID=$1", {QByteArray::number(memberId)});
    if (PQntuples(answer.get()) == 0)
        return std::nullopt;
    const ServerRow row(answer.get(), 0);
    const auto optionalText = [&answer, &row](int column) -> std::optional<QString> {
        if (PQgetisnull(answer.get(), 0, column))
            return std::nullopt;
        return row.text(column);
    };
    return StoredMemo{optionalText(0), optionalText(1)};
}

bool DirectoryStore::setMemoIfStoredOnServer(const QVariantList &values)
{
    QList<QByteArray> texts;
    for (const QVariant &value : values)
        texts << serverText(value);
    const ServerAnswer answer = runOnServer(
        "kobaru_memo_write",
        "UPDATE tblMember SET Memo=$1, DateWritingMemo=$2 WHERE ID=$3 "
        "AND Memo IS NOT DISTINCT FROM $4 AND DateWritingMemo IS NOT DISTINCT FROM $5",
        texts);
    return QByteArray(PQcmdTuples(answer.get())) == "1";
}

DirectoryStore::ServerAnswer DirectoryStore::runOnServerOnce(const QString &sql, const QVariantList &values)
{
    PGconn *connection = serverConnectionOf(m_database);
    if (!connection)
        throw DatabaseError(DatabaseError::Kind::Failed, QStringLiteral("no server connection"));
    // The store's statements mark their values "?" and hold no "?" of their
    // own; libpq numbers them.
    QByteArray text;
    int marks = 0;
    for (const char byte : sql.toUtf8()) {
        if (byte == '?')
            text += '$' + QByteArray::number(++marks);
        else
            text += byte;
    }
    QList<QByteArray> texts;
    for (const QVariant &value : values)
        texts << serverText(value);
    const std::vector<const char *> pointers = textsOf(texts);
    return awaitAnswer([&] {
        return PQexecParams(connection, text.constData(), int(pointers.size()), nullptr, pointers.data(), nullptr,
                            nullptr, 0);
    });
}

QList<MemberSearchHit> DirectoryStore::searchPageOnServer(const QString &sql, const QVariantList &values)
{
    // A page is a few hundred rows: the plan that finds the first of them
    // soonest depends on how common the key is, which a plan made once for
    // any key cannot know, and starting parallel workers takes longer than
    // reading the page.
    runOnServerOnce(QStringLiteral("SET max_parallel_workers_per_gather = 0"), {});
    const auto reset = qScopeGuard([this] {
        try {
            runOnServerOnce(QStringLiteral("RESET max_parallel_workers_per_gather"), {});
        } catch (...) {
            // The connection that failed the page fails this too; the
            // page's own error is the one reported.
        }
    });
    const ServerAnswer answer = runOnServerOnce(sql, values);
    QList<MemberSearchHit> hits;
    hits.reserve(PQntuples(answer.get()));
    for (int row = 0; row < PQntuples(answer.get()); ++row)
        hits.append(store_rows::searchHitOf(ServerRow(answer.get(), row)));
    return hits;
}
