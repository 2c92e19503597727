// The row operations of DirectoryStore: reading, adding, changing and
// deleting groups and members.
#include "common/core/DirectoryStore.h"
#include "common/core/NumberSearch.h"
#include "common/core/Schema.h"
#include "common/core/StoreRowMapping.h"

#include "common/core/Keys.h"

#include <QSqlRecord>

#include <limits>

namespace {

using schema::tableOf;

const QString GroupFields = QStringLiteral(
    "ID, ParentID, PersonalID, Name, PhoneNumber, FaxNumber, SortNumber, MemberSort");
const QString MemberFields = QStringLiteral(
    "ID, ParentID, PersonalID, Name, LastName, FirstName, PhoneNumber, Memo, DateWritingMemo, SortNumber");

// Null text in stored data reads as a null QString, stored empty text as an
// empty one that is not null, so that readers that must tell them apart can.
QString textAt(const QSqlQuery &query, int column)
{
    const QVariant value = query.value(column);
    if (value.isNull())
        return QString();
    QString text = value.toString();
    if (text.isNull())
        return QStringLiteral("");
    return text;
}

std::optional<QString> optionalTextAt(const QSqlQuery &query, int column)
{
    const QVariant value = query.value(column);
    if (value.isNull())
        return std::nullopt;
    return value.toString();
}

// The driver hands integers over as qlonglong, which converts to int only
// through the slow general conversion; the reads of thousands of rows take
// the direct one.
int idAt(const QSqlQuery &query, int column)
{
    return int(query.value(column).toLongLong());
}

// A row of the driver's query as StoreRowMapping.h reads it.
class DriverRow {
public:
    explicit DriverRow(const QSqlQuery &query) : m_query(query) {}
    int number(int column) const { return m_query.value(column).toInt(); }
    int id(int column) const { return idAt(m_query, column); }
    QString text(int column) const { return textAt(m_query, column); }
    bool hasText(int column) const { return !optionalTextAt(m_query, column).value_or(QString()).isEmpty(); }
    void readMemoDate(int column, MenuMemberRow *member) const
    {
        if (const std::optional<QString> date = optionalTextAt(m_query, column);
            date && !plainStoredDate(QStringView(*date), &member->writtenDate, &member->writtenTime))
            member->dateWritingMemo = *date;
    }

private:
    const QSqlQuery &m_query;
};

GroupRecord groupAt(const QSqlQuery &query)
{
    return store_rows::groupOf(DriverRow(query));
}

MemberRecord memberAt(const QSqlQuery &query)
{
    MemberRecord member;
    member.id = query.value(0).toInt();
    member.parentId = query.value(1).toInt();
    member.personalId = textAt(query, 2);
    member.name = textAt(query, 3);
    member.lastName = optionalTextAt(query, 4);
    member.firstName = optionalTextAt(query, 5);
    member.phoneNumber = textAt(query, 6);
    member.memo = optionalTextAt(query, 7);
    member.dateWritingMemo = dateFromStored(query.value(8));
    member.sortNumber = query.value(9).toInt();
    return member;
}

QVariant nullable(const std::optional<QString> &text)
{
    return text ? QVariant(*text) : QVariant(QMetaType(QMetaType::QString));
}

// Qt binds a null QString as SQL NULL; the programs store "" for empty text.
QVariant text(const QString &value)
{
    return value.isNull() ? QVariant(QStringLiteral("")) : QVariant(value);
}

QVariant date(const QDateTime &value)
{
    return value.isValid() ? QVariant(storedDateText(value)) : QVariant(QMetaType(QMetaType::QString));
}

// Whether a trigram index can serve a search for key: pg_trgm reads a
// pattern's words (runs of letters and digits), a word's edge that is no
// wildcard counting as a blank (two before it, one after), and a word of
// three characters so counted gives it a trigram to look up. For any other
// key the index would list every row (a scan of the index and then of the
// table), so the search compares an expression the index is not of, and
// scans the table once.
bool trigramsServe(const QString &key)
{
    const QList<uint> characters = key.toUcs4();
    const auto isWildcard = [](uint c) { return c == u'%' || c == u'_'; };
    qsizetype i = 0;
    while (i < characters.size()) {
        if (!QChar::isLetterOrNumber(characters.at(i))) {
            ++i;
            continue;
        }
        const qsizetype start = i;
        while (i < characters.size() && QChar::isLetterOrNumber(characters.at(i)))
            ++i;
        const bool blankBefore = start > 0 && !isWildcard(characters.at(start - 1));
        const bool blankAfter = i < characters.size() && !isWildcard(characters.at(i));
        if ((i - start) + (blankBefore ? 2 : 0) + (blankAfter ? 1 : 0) >= 3)
            return true;
    }
    return false;
}

} // namespace

QList<GroupRecord> DirectoryStore::groupsUnder(int parentId)
{
    QSqlQuery &query = run(
        QStringLiteral("SELECT %1 FROM tblGroup WHERE ParentID=? ORDER BY SortNumber ASC, ID ASC").arg(GroupFields),
        {parentId});
    QList<GroupRecord> groups;
    while (query.next())
        groups.append(groupAt(query));
    query.finish();
    return groups;
}

QList<MemberRecord> DirectoryStore::membersUnder(int parentId)
{
    QSqlQuery &query = run(
        QStringLiteral("SELECT %1 FROM tblMember WHERE ParentID=? ORDER BY SortNumber ASC, ID ASC").arg(MemberFields),
        {parentId});
    QList<MemberRecord> members;
    while (query.next())
        members.append(memberAt(query));
    query.finish();
    return members;
}

QList<GroupRecord> DirectoryStore::allGroups()
{
    QSqlQuery &query = run(
        QStringLiteral("SELECT %1 FROM tblGroup ORDER BY ParentID ASC, SortNumber ASC, ID ASC").arg(GroupFields));
    QList<GroupRecord> groups;
    while (query.next())
        groups.append(groupAt(query));
    query.finish();
    return groups;
}

// The reads for the tree and the list select only the fields these show: the
// driver converts every selected field of every row, and a group may hold
// thousands of members.
QList<GroupOutline> DirectoryStore::groupOutlines()
{
    if (m_server)
        return groupOutlinesOnServer();
    QSqlQuery &query = run(
        QStringLiteral("SELECT ID, ParentID, Name FROM tblGroup ORDER BY ParentID ASC, SortNumber ASC, ID ASC"));
    QList<GroupOutline> groups;
    while (query.next())
        groups.append({idAt(query, 0), idAt(query, 1), textAt(query, 2)});
    query.finish();
    return groups;
}

void DirectoryStore::forEachContentsRow(int groupId, const std::function<void(ContentsRow &&)> &visit)
{
    QSqlQuery &members = run(QStringLiteral("SELECT ID, Name, PhoneNumber, Memo FROM tblMember "
                                            "WHERE ParentID=? ORDER BY SortNumber ASC, ID ASC"),
                             {groupId});
    while (members.next())
        visit({RowKind::Member, idAt(members, 0), textAt(members, 1), textAt(members, 2), textAt(members, 3)});
    members.finish();

    QSqlQuery &groups = run(
        QStringLiteral("SELECT ID, Name FROM tblGroup WHERE ParentID=? ORDER BY SortNumber ASC, ID ASC"), {groupId});
    while (groups.next())
        visit({RowKind::Group, idAt(groups, 0), textAt(groups, 1), QString(), QString()});
    groups.finish();
}

int DirectoryStore::countGroupsUnder(int parentId)
{
    QSqlQuery &query = run(QStringLiteral("SELECT COUNT(*) FROM tblGroup WHERE ParentID=?"), {parentId});
    const int count = query.next() ? query.value(0).toInt() : 0;
    query.finish();
    return count;
}

int DirectoryStore::countMembersUnder(int parentId)
{
    QSqlQuery &query = run(QStringLiteral("SELECT COUNT(*) FROM tblMember WHERE ParentID=?"), {parentId});
    const int count = query.next() ? query.value(0).toInt() : 0;
    query.finish();
    return count;
}

std::optional<MemberRecord> DirectoryStore::firstMemberWithMemoOver(qsizetype length)
{
    // length() counts characters in both dialects. Ordered by ID itself, a
    // server walks its primary key and reaches the whole table through it
    // when no memo is that long (the usual answer): a quarter of a second at
    // a million members, against a scan in the table's own order that keeps
    // the first hit.
    QSqlQuery &query = run(
        QStringLiteral("SELECT ID, Name FROM tblMember WHERE length(Memo) > ? ORDER BY ID + 0 LIMIT 1"), {length});
    std::optional<MemberRecord> member;
    if (query.next()) {
        member.emplace();
        member->id = query.value(0).toInt();
        member->name = query.value(1).toString();
    }
    query.finish();
    return member;
}

bool DirectoryStore::isGroupTableEmpty()
{
    QSqlQuery &query = run(QStringLiteral("SELECT EXISTS (SELECT 1 FROM tblGroup)"));
    const bool empty = !(query.next() && query.value(0).toBool());
    query.finish();
    return empty;
}

std::optional<GroupRecord> DirectoryStore::findGroup(int id)
{
    QSqlQuery &query = run(QStringLiteral("SELECT %1 FROM tblGroup WHERE ID=?").arg(GroupFields), {id});
    std::optional<GroupRecord> group;
    if (query.next())
        group = groupAt(query);
    query.finish();
    return group;
}

std::optional<MemberRecord> DirectoryStore::findMember(int id)
{
    QSqlQuery &query = run(QStringLiteral("SELECT %1 FROM tblMember WHERE ID=?").arg(MemberFields), {id});
    std::optional<MemberRecord> member;
    if (query.next())
        member = memberAt(query);
    query.finish();
    return member;
}

std::optional<MemberRecord> DirectoryStore::findMemberForUpdate(int id)
{
    QSqlQuery &query = run(QStringLiteral("SELECT %1 FROM tblMember WHERE ID=?").arg(MemberFields)
                               + (m_server ? QStringLiteral(" FOR UPDATE") : QString()),
                           {id});
    std::optional<MemberRecord> member;
    if (query.next())
        member = memberAt(query);
    query.finish();
    return member;
}

// The server names the new row's ID in the insert's own answer; the file's
// driver asks SQLite for the last row inserted on the connection.
int DirectoryStore::insertGroup(const GroupRecord &group, bool keepNulls)
{
    const auto field = [keepNulls](const QString &value) { return keepNulls ? QVariant(value) : text(value); };
    WriteTurn turn(*this);
    QSqlQuery &query = run(
        QStringLiteral(
            "INSERT INTO tblGroup (ParentID, PersonalID, Name, PhoneNumber, FaxNumber, SortNumber, MemberSort) "
            "VALUES (?, ?, ?, ?, ?, ?, ?)")
            + (m_server ? QStringLiteral(" RETURNING ID") : QString()),
        {group.parentId, field(group.personalId), field(group.name), field(group.phoneNumber), field(group.faxNumber),
         group.sortNumber, group.memberSort});
    const int id = m_server ? (query.next() ? query.value(0).toInt() : 0) : query.lastInsertId().toInt();
    query.finish();
    turn.commit();
    return id;
}

int DirectoryStore::addGroup(const GroupRecord &group)
{
    return insertGroup(group, false);
}

int DirectoryStore::addGroupKeepingNulls(const GroupRecord &group)
{
    return insertGroup(group, true);
}

int DirectoryStore::addMember(const MemberRecord &member)
{
    WriteTurn turn(*this);
    QSqlQuery &query = run(
        QStringLiteral("INSERT INTO tblMember (ParentID, PersonalID, Name, LastName, FirstName, PhoneNumber, Memo, "
                       "DateWritingMemo, SortNumber) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)")
            + (m_server ? QStringLiteral(" RETURNING ID") : QString()),
        {member.parentId, text(member.personalId), text(member.name), nullable(member.lastName),
         nullable(member.firstName), text(member.phoneNumber), nullable(member.memo), date(member.dateWritingMemo),
         member.sortNumber});
    const int id = m_server ? (query.next() ? query.value(0).toInt() : 0) : query.lastInsertId().toInt();
    query.finish();
    turn.commit();
    return id;
}

bool DirectoryStore::updateGroup(const GroupRecord &group)
{
    return changeOneRow(
        QStringLiteral("UPDATE tblGroup SET PersonalID=?, Name=?, PhoneNumber=?, FaxNumber=?, MemberSort=? WHERE ID=?"),
        {text(group.personalId), text(group.name), text(group.phoneNumber), text(group.faxNumber), group.memberSort,
         group.id});
}

bool DirectoryStore::updateMember(const MemberRecord &member)
{
    return changeOneRow(
        QStringLiteral("UPDATE tblMember SET PersonalID=?, Name=?, LastName=?, FirstName=?, PhoneNumber=? WHERE ID=?"),
        {text(member.personalId), text(member.name), nullable(member.lastName), nullable(member.firstName),
         text(member.phoneNumber), member.id});
}

bool DirectoryStore::setParentId(RowKind kind, int id, int parentId)
{
    return changeOneRow(QStringLiteral("UPDATE %1 SET ParentID=? WHERE ID=?").arg(tableOf(kind)), {parentId, id});
}

bool DirectoryStore::setName(RowKind kind, int id, const QString &name)
{
    return changeOneRow(QStringLiteral("UPDATE %1 SET Name=? WHERE ID=?").arg(tableOf(kind)), {text(name), id});
}

bool DirectoryStore::setSortNumberUnder(RowKind kind, int id, int parentId, int sortNumber)
{
    return changeOneRow(QStringLiteral("UPDATE %1 SET SortNumber=? WHERE ID=? AND ParentID=?").arg(tableOf(kind)),
                        {sortNumber, id, parentId});
}

bool DirectoryStore::setMemo(int memberId, const QString &memo, const QDateTime &written)
{
    return changeOneRow(QStringLiteral("UPDATE tblMember SET Memo=?, DateWritingMemo=? WHERE ID=?"),
                        {text(memo), date(written), memberId});
}

std::optional<DirectoryStore::StoredMemo> DirectoryStore::storedMemo(int memberId)
{
    if (m_server)
        return storedMemoOnServer(memberId);
    QSqlQuery &query = run(QStringLiteral("SELECT Memo, DateWritingMemo FROM tblMember WHERE ID=?"), {memberId});
    std::optional<StoredMemo> stored;
    if (query.next())
        stored = StoredMemo{optionalTextAt(query, 0), optionalTextAt(query, 1)};
    query.finish();
    return stored;
}

bool DirectoryStore::setMemoIfStored(int memberId, const StoredMemo &expected, const QString &memo,
                                     const QDateTime &written)
{
    // The new memo and date, then the row and what it must still hold.
    const QVariantList values{text(memo), date(written), memberId, nullable(expected.memo), nullable(expected.date)};
    if (!m_server)
        return changeOneRow(QStringLiteral("UPDATE tblMember SET Memo=?, DateWritingMemo=? "
                                           "WHERE ID=? AND Memo IS ? AND DateWritingMemo IS ?"),
                            values);
    requireWritable();
    if (!m_memoColumnsWritable)
        m_memoColumnsWritable = memoColumnsWritable();
    try {
        return writeMemoIfStored(*m_memoColumnsWritable, values);
    } catch (const DatabaseError &error) {
        // The grants changed since the route was chosen: the refused write
        // wrote nothing, and the route the login now has is taken.
        if (error.kind() != DatabaseError::Kind::ReadOnly && error.kind() != DatabaseError::Kind::Denied)
            throw;
        const bool writable = memoColumnsWritable();
        if (writable == *m_memoColumnsWritable)
            throw;
        m_memoColumnsWritable = writable;
        return writeMemoIfStored(writable, values);
    }
}

bool DirectoryStore::memoColumnsWritable()
{
    QSqlQuery &route = run(QStringLiteral("SELECT has_column_privilege(?, 'memo', 'UPDATE') "
                                          "AND has_column_privilege(?, 'datewritingmemo', 'UPDATE')"),
                           {schema::MemberTable.toLower(), schema::MemberTable.toLower()});
    const bool direct = route.next() && route.value(0).toBool();
    route.finish();
    return direct;
}

bool DirectoryStore::writeMemoIfStored(bool direct, const QVariantList &values)
{
    Transaction transaction(*this, Transaction::Turn::RowsOnly);
    bool changed = false;
    if (direct) {
        changed = setMemoIfStoredOnServer(values);
    } else {
        QSqlQuery &call = run(QStringLiteral("SELECT WriteMemoIfUnchanged(?, ?, ?, ?, ?)"),
                              {values.at(2), values.at(3), values.at(4), values.at(0), values.at(1)});
        changed = call.next() && call.value(0).toBool();
        call.finish();
    }
    transaction.commit();
    return changed;
}

bool DirectoryStore::deleteGroup(int id)
{
    return changeOneRow(QStringLiteral("DELETE FROM tblGroup WHERE ID=?"), {id});
}

bool DirectoryStore::deleteMember(int id)
{
    return changeOneRow(QStringLiteral("DELETE FROM tblMember WHERE ID=?"), {id});
}

int DirectoryStore::deleteMembersOf(int parentId)
{
    return changeRows(QStringLiteral("DELETE FROM tblMember WHERE ParentID=?"), {parentId});
}

QList<MemberSearchHit> DirectoryStore::searchMembers(const QString &key)
{
    const std::optional<SearchCriterion> criterion = searchCriterion(MemberSearchKind::ByName, key);
    return criterion ? searchMembersWhere(*criterion) : QList<MemberSearchHit>();
}

QList<MemberSearchHit> DirectoryStore::searchMembersByNumber(const QString &key)
{
    const std::optional<SearchCriterion> criterion = searchCriterion(MemberSearchKind::ByNumber, key);
    return criterion ? searchMembersWhere(*criterion) : QList<MemberSearchHit>();
}

std::optional<DirectoryStore::SearchCriterion> DirectoryStore::searchCriterion(MemberSearchKind kind,
                                                                               const QString &key)
{
    return kind == MemberSearchKind::ByNumber ? numberCriterion(key) : nameCriterion(key);
}

DirectoryStore::SearchCriterion DirectoryStore::nameCriterion(const QString &key)
{
    // The file's LIKE is our own and ignores case beyond ASCII; the server's
    // ILIKE does so in a UTF-8 database with a real character type, and
    // would read a backslash in the key as an escape without ESCAPE ''.
    // The same text with '' appended keeps a short key off the name's
    // trigram index (trigramsServe).
    const QString pattern = QStringLiteral("%") + key + QStringLiteral("%");
    // A key of one or two characters and no wildcard is looked up in the
    // index of the names' characters and pairs, which holds the very rows
    // ILIKE finds (see name_pairs).
    const qsizetype characters = key.toUcs4().size();
    if (m_server && characters >= 1 && characters <= 2 && !key.contains(u'%') && !key.contains(u'_')
        && hasNamePairsIndex())
        return {QStringLiteral("name_pairs(tblMember.Name) @> ARRAY[lower(CAST(? AS TEXT))]"), {key}};
    const QString column = !m_server || trigramsServe(key) ? QStringLiteral("tblMember.Name")
                                                           : QStringLiteral("(tblMember.Name || '')");
    return {m_server ? QStringLiteral("%1 ILIKE ? ESCAPE ''").arg(column) : QStringLiteral("%1 LIKE ?").arg(column),
            {pattern}};
}

std::optional<DirectoryStore::SearchCriterion> DirectoryStore::numberCriterion(const QString &key)
{
    const QString comparable = number_search::comparableKey(key);
    if (comparable.isEmpty())
        return std::nullopt;
    const QString column = QStringLiteral("tblMember.PhoneNumber");
    // Each row's comparable form comes from our own function, once per row:
    // on a file the one every connection registers, on a server the one its
    // create or copy made. A server directory made before that function
    // existed compares through SQL's REPLACE, with the same hits.
    const bool function = !m_server || hasComparableNumberFunction();
    const QString comparableColumn = function ? QStringLiteral("%1(%2)").arg(
                                         QLatin1String(number_search::ComparableNumberFunction), column)
                                              : number_search::comparableColumn(column);
    if (!m_server)
        return SearchCriterion{QStringLiteral("instr(%1, ?) > 0").arg(comparableColumn), {comparable}};
    if (!function)
        return SearchCriterion{QStringLiteral("strpos(%1, ?) > 0").arg(comparableColumn), {comparable}};
    // LIKE with the key's pattern characters escaped finds what strpos()
    // finds, and is what the trigram index of the comparable form serves.
    QString pattern = comparable;
    pattern.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
        .replace(QLatin1Char('%'), QStringLiteral("\\%"))
        .replace(QLatin1Char('_'), QStringLiteral("\\_"));
    // (PostgreSQL's LIKE escapes with a backslash unless told otherwise.)
    return SearchCriterion{(trigramsServe(comparable) ? QStringLiteral("%1 LIKE ?")
                                                      : QStringLiteral("(%1 || '') LIKE ?"))
                               .arg(comparableColumn),
                           {QStringLiteral("%") + pattern + QStringLiteral("%")}};
}

bool DirectoryStore::membersSliceById()
{
    // The ID of the programs' files is the table's row ID; a file another
    // tool made whose ID is no key of its own is read in one pass, as a
    // slice would scan the whole table.
    QSqlQuery &query = run(QStringLiteral("SELECT COUNT(*) = 1 AND SUM(pk = 1 AND name = 'ID' COLLATE NOCASE) = 1 "
                                          "FROM pragma_table_info(?) WHERE pk > 0"),
                           {schema::MemberTable});
    const bool keyed = query.next() && query.value(0).toBool();
    query.finish();
    return keyed;
}

bool DirectoryStore::hasComparableNumberFunction()
{
    if (m_searchRoutes.comparableNumberFunction)
        return true;
    QSqlQuery &query = run(QStringLiteral("SELECT COUNT(*) FROM pg_proc WHERE proname = ? "
                                          "AND pronamespace = current_schema()::regnamespace"),
                           {QLatin1String(number_search::ComparableNumberFunction)});
    const bool present = query.next() && query.value(0).toInt() > 0;
    query.finish();
    m_searchRoutes.comparableNumberFunction = present;
    return present;
}

QList<MemberSearchHit> DirectoryStore::searchMembersWhere(const SearchCriterion &criterion)
{
    // On a server one statement reads both, the members of real groups
    // first, in one look at the index that serves the criterion.
    if (m_server) {
        QList<MemberSearchHit> hits;
        QSqlQuery &query = run(
            QStringLiteral("SELECT tblGroup.Name, tblMember.ID, tblMember.Name, tblMember.PhoneNumber, "
                           "tblMember.Memo, tblMember.ParentID FROM tblMember LEFT JOIN tblGroup "
                           "ON tblGroup.ID = tblMember.ParentID WHERE %1 AND (tblMember.ParentID = ? "
                           "OR tblGroup.ID IS NOT NULL) ORDER BY tblMember.ParentID = ?, CASE WHEN "
                           "tblMember.ParentID = ? THEN tblMember.SortNumber END, tblMember.ID")
                .arg(criterion.text),
            criterion.values + QVariantList{keys::RootGroupID, keys::RootGroupID, keys::RootGroupID});
        while (query.next()) {
            hits.append(store_rows::searchHitOf(DriverRow(query)));
            if (hits.last().parentId == keys::RootGroupID)
                hits.last().groupName = keys::RootGroupName;
        }
        query.finish();
        return hits;
    }
    constexpr qint64 Unlimited = std::numeric_limits<qint64>::max();
    return groupMembersMeeting(criterion, std::numeric_limits<qint64>::min(), Unlimited)
           + rootMembersMeeting(criterion, 0, Unlimited);
}

QList<MemberSearchHit> DirectoryStore::searchGroupMembersPage(MemberSearchKind kind, const QString &key, qint64 afterId,
                                                              int rows)
{
    const std::optional<SearchCriterion> criterion = searchCriterion(kind, key);
    return criterion && rows > 0 ? groupMembersMeeting(*criterion, afterId, rows) : QList<MemberSearchHit>();
}

QList<MemberSearchHit> DirectoryStore::searchRootMembersPage(MemberSearchKind kind, const QString &key, int skip,
                                                             int rows)
{
    const std::optional<SearchCriterion> criterion = searchCriterion(kind, key);
    return criterion && rows > 0 ? rootMembersMeeting(*criterion, skip, rows) : QList<MemberSearchHit>();
}

QList<MemberSearchHit> DirectoryStore::groupMembersMeeting(const SearchCriterion &criterion, qint64 afterId,
                                                           qint64 rows)
{
    // Members of real groups: the join never finds the root, which has no
    // row. The order is the one SQLite's plan gives by itself (the member
    // table scanned by ID), written out.
    const QString members = QStringLiteral("SELECT tblGroup.Name AS GroupName, tblMember.ID, tblMember.Name, "
                                           "tblMember.PhoneNumber, tblMember.Memo, tblMember.ParentID "
                                           "FROM tblGroup INNER JOIN tblMember ON tblGroup.ID = tblMember.ParentID "
                                           "WHERE tblMember.ID > ? AND %1 ORDER BY tblMember.ID LIMIT ?");
    if (m_server)
        return searchPageOnServer(members.arg(criterion.text),
                                  QVariantList{afterId} + criterion.values + QVariantList{rows});
    QList<MemberSearchHit> hits;
    const auto collect = [&hits](QSqlQuery &query) {
        while (query.next())
            hits.append(store_rows::searchHitOf(DriverRow(query)));
        query.finish();
    };
    if (!membersSliceById()) {
        collect(run(members.arg(criterion.text), QVariantList{afterId} + criterion.values + QVariantList{rows}));
        return hits;
    }
    // A file's read lock holds off a writer's commit, and the writer
    // waiting for it holds off every new reader: the members are read in
    // slices of consecutive IDs, each a read of its own, so that a commit
    // waits for one slice rather than the whole scan.
    const QString sliced = members.arg(QStringLiteral("tblMember.ID <= ? AND (%1)").arg(criterion.text));
    for (qint64 after = afterId; hits.size() < rows;) {
        QSqlQuery &bound = run(QStringLiteral("SELECT ID FROM tblMember WHERE ID > ? ORDER BY ID LIMIT 1 OFFSET ?"),
                               {after, SearchSliceMembers - 1});
        const bool more = bound.next();
        const qint64 last = more ? bound.value(0).toLongLong() : std::numeric_limits<qint64>::max();
        bound.finish();
        collect(run(sliced, QVariantList{after, last} + criterion.values + QVariantList{rows - hits.size()}));
        if (!more)
            break;
        after = last;
    }
    return hits;
}

QList<MemberSearchHit> DirectoryStore::rootMembersMeeting(const SearchCriterion &criterion, qint64 skip, qint64 rows)
{
    // On a file through the (ParentID, SortNumber) index, in its order.
    const QString sql = QStringLiteral("SELECT NULL, tblMember.ID, tblMember.Name, tblMember.PhoneNumber, "
                                       "tblMember.Memo, tblMember.ParentID FROM tblMember WHERE tblMember.ParentID = ? "
                                       "AND %1 ORDER BY tblMember.SortNumber, tblMember.ID LIMIT ? OFFSET ?")
                            .arg(criterion.text);
    const QVariantList values = QVariantList{keys::RootGroupID} + criterion.values + QVariantList{rows, skip};
    QList<MemberSearchHit> hits;
    if (m_server) {
        hits = searchPageOnServer(sql, values);
    } else {
        QSqlQuery &query = run(sql, values);
        while (query.next())
            hits.append(store_rows::searchHitOf(DriverRow(query)));
        query.finish();
    }
    for (MemberSearchHit &hit : hits)
        hit.groupName = keys::RootGroupName;
    return hits;
}

// A walk reads through a statement of its own rather than a shared one, so
// that a visit may run any operation of the store, the same walk included,
// without resetting the walk under it.
void DirectoryStore::forEachGroup(const std::function<void(const GroupRecord &)> &visit)
{
    QSqlQuery query = walk(QStringLiteral("SELECT %1 FROM tblGroup ORDER BY ID").arg(GroupFields));
    while (query.next())
        visit(groupAt(query));
    query.finish();
}

void DirectoryStore::forEachMember(const std::function<void(const MemberRecord &)> &visit)
{
    QSqlQuery query = walk(QStringLiteral("SELECT %1 FROM tblMember ORDER BY ID").arg(MemberFields));
    while (query.next())
        visit(memberAt(query));
    query.finish();
}
