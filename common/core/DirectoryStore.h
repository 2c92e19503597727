#pragma once

#include "common/core/DatabaseError.h"
#include "common/core/Records.h"

struct pg_result;

#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <utility>

// An open directory database: tblGroup and tblMember in one SQLite file or
// in a database on a PostgreSQL server (a location, Location.h). Every
// operation gives the same rows, order, counts and IDs on both.
// The object is the connection; it is opened for one operation and closes
// itself when it goes out of scope, so no file stays open past an event. A
// server's connection goes back to a per-thread pool instead and serves the
// next operation, unless a statement on it failed.
// Every failure throws DatabaseError.
class DirectoryStore {
public:
    // ReadOnly is for operations that only read (opening a directory to show
    // it, searching, exporting, the viewer's menus): such a connection never
    // writes to the file. The only exception is the one SQLite needs to read
    // at all: rolling back what a writer left half done when it died.
    enum class Access { ReadWrite, ReadOnly };

    // Opens an existing directory database. A missing file, a file that is
    // not SQLite, an SQLite file without the two tables and a file locked by
    // another program all throw, and leave the file exactly as it was. A file
    // that may not be written opens for reading; writes to it then throw.
    // The file keeps its journal mode: rollback journal for the files the
    // programs create, WAL for one another tool switched to WAL. A server
    // that cannot be reached or refuses the login throws as a missing file
    // does; a location with a password in it throws before connecting. On a
    // server reads never write anyway; opened for reading, it refuses writes
    // as a file does.
    explicit DirectoryStore(const QString &path, Access access = Access::ReadWrite);
    ~DirectoryStore();

    DirectoryStore(const DirectoryStore &) = delete;
    DirectoryStore &operator=(const DirectoryStore &) = delete;

    // Makes a new directory at a location and has fill write its first rows,
    // all or nothing, so a failure never leaves half a directory under the
    // location's name. A file is built beside the target under a free name
    // (a file that happens to bear the first choice is not ours to remove),
    // filled in one transaction and renamed into place; a target that exists,
    // or appears meanwhile, is left alone and refused. On a server it makes
    // the two tables in an existing database that holds neither yet and
    // fills them in the same transaction, and refuses a database whose
    // encoding is not UTF-8 or whose character type is C or POSIX (there
    // lower() and ILIKE fold ASCII alone, so the search would miss
    // full-width letters). There it makes the search indexes as well
    // (addSearchIndexes) when the server has pg_trgm.
    static void create(const QString &location, const std::function<void(DirectoryStore &)> &fill = {});

    // On a server: makes the indexes the name and number searches use when
    // the server has pg_trgm (a trusted extension the database's owner may
    // create): GIN trigram indexes of the name and of the number's comparable
    // form, which serve keys of three characters or more, and a GIN index of
    // the name's characters and character pairs (name_pairs), which serves
    // the name search's keys of one and two characters; shorter number keys
    // are read by a scan, as without them. create makes them too; a directory
    // made before them gets them here. Run by the database's owner; false
    // when they were all there already. Throws when the server lacks pg_trgm.
    bool addSearchIndexes();
    // The statement that makes the function the index of the names'
    // characters and pairs is of (in the current schema).
    static QString namePairsFunctionStatement();

    // Closes this thread's idle server connections (before a database they
    // reach is dropped, say).
    static void closeIdleConnections();

    // How long a statement waits for another program's lock before failing:
    // three seconds, which tests shorten.
    static void setBusyTimeoutMsForTesting(int milliseconds);
    // The Qt SQL driver a server location opens with (QPSQL). Opening a
    // server location throws DatabaseError of kind DriverMissing when Qt
    // has no driver of that name; a test names one that does not exist.
    static void setServerDriverForTesting(const QString &driverName);
    static int busyTimeoutMs();

    // How long a request on a server connection waits without a byte from
    // the server: five seconds, so that a stalled server or a lost link
    // never holds a window for long while a large menu over a slow link
    // (whose bytes keep coming) still opens. A request inside a writer's
    // transaction may wait the lock timeout on top. When it passes, the
    // connection is closed (its socket shut down: a cancel request would
    // wait on a stopped server too), the request throws NoAnswer, and the
    // next store opens a new connection.
    static constexpr int ServerAnswerDeadlineMs = 5000;
    // What the whole-directory commands of the administrator's command
    // (copy, cleanup, import, export, print, check) wait instead, as their
    // help says: one statement there may sort the whole directory.
    static constexpr int WholeDirectoryAnswerDeadlineMs = 60000;
    // The deadline of the process's requests from now on.
    static void setServerAnswerDeadlineMs(int milliseconds);
    static int serverAnswerDeadlineMs();
    // The IDs as the bound list of a dialect: "[1,2]" for SQLite's
    // json_each, "{1,2}" for a server's integer array.
    static QString listedIds(const QList<int> &ids, bool server);

    QString path() const { return m_path; }
    bool isReadOnly() const { return m_readOnly; }
    bool isServer() const { return m_server; }

    // SQLite's quick check of the whole file (its pages and their structure,
    // without comparing indexes to tables). Throws DatabaseError of kind
    // Damaged when it finds a problem. Run before an operation reads or
    // rewrites the whole directory; too slow for a single lookup. A server
    // keeps its own pages sound: there it checks nothing.
    void quickCheck();
    // SQLite's full integrity check, which also compares every index with its
    // table, thrown as the quick check throws. Run before an operation reads
    // or rewrites the whole directory (an export, printing, a copy, the
    // cleanup): a row its index misses would be left out or kept unseen.
    void fullCheck();
    // The full integrity check: every problem found, or nothing when the
    // file is sound. On a server only the schema is checked (by opening).
    QStringList integrityCheck();

    // Rows under one parent in "SortNumber ASC" order (equal numbers by ID).
    QList<GroupRecord> groupsUnder(int parentId);
    QList<MemberRecord> membersUnder(int parentId);
    // The same rows with only what a menu window shows of them, read without
    // the Qt SQL driver: a group may hold thousands of members.
    QList<MenuMemberRow> menuMembersUnder(int parentId);
    // findGroup and groupsUnder for a menu window, the same rows read the
    // same way without the Qt SQL driver.
    std::optional<GroupRecord> menuGroup(int id);
    QList<GroupRecord> menuGroupsUnder(int parentId);
    // Every group, ordered by ParentID and then as groupsUnder orders them.
    QList<GroupRecord> allGroups();
    // The same rows with only the fields the group tree shows.
    QList<GroupOutline> groupOutlines();
    // The same rows with only their IDs, read from the index alone.
    QList<GroupLink> groupLinks();
    // The groups that places gives a place (group ID to place; the root
    // group's ID 0 places the root's members) and the members of each, in
    // the order of their places: a group's row, then its members in
    // "SortNumber ASC" order (equal numbers by ID). Groups without a place
    // and their members are left out. One read, sorted by SQLite: the rows
    // are never all held in memory.
    void forEachPlacedRow(const QHash<int, int> &places, const std::function<void(const PlacedRow &)> &visit);
    // The contents of one group as the member list shows them: its members,
    // then its subgroups, each in "SortNumber ASC" order (equal numbers by
    // ID), visited one row at a time. visit may keep the row's texts and
    // must not use the store. A failure throws after the rows read before it
    // have been visited.
    void forEachContentsRow(int groupId, const std::function<void(ContentsRow &&)> &visit);

    int countGroupsUnder(int parentId);
    int countMembersUnder(int parentId);
    // How many rows the table of groups or of members holds.
    int countRows(RowKind kind);
    bool isGroupTableEmpty();
    // Every row's ID and ParentID, in the table's own order, visited one at
    // a time; visit must not use the store.
    void forEachParentLink(RowKind kind, const std::function<void(int id, int parentId)> &visit);

    std::optional<GroupRecord> findGroup(int id);
    std::optional<MemberRecord> findMember(int id);
    // findMember inside a Transaction that goes on to change the row: on a
    // server the row stays locked to the end of the transaction, so a memo
    // compared here cannot change before it is written (a viewer's memo
    // save takes no turn). A file's transaction holds the whole file.
    std::optional<MemberRecord> findMemberForUpdate(int id);

    // Adds a row and returns the ID the store assigned (the record's id is
    // ignored). IDs are never 0 and never reused after a delete.
    int addGroup(const GroupRecord &group);
    int addMember(const MemberRecord &member);
    // Adds the members in order as addMember adds each, through one
    // statement prepared once for them all (StoreAddMembers.cpp): inside a
    // Transaction a part of it, outside one in a transaction of its own.
    // Returns their IDs in order.
    QList<int> addMembers(const QList<MemberRecord> &members);
    // addGroup storing a null text as NULL rather than as empty text, as
    // directories written by other programs hold them.
    int addGroupKeepingNulls(const GroupRecord &group);
    // Adds every row of the source's table of that kind as the source stores
    // it: its ID and every field, nulls and types as they are, in ID order.
    // The rows stream past, never held whole: read from a file with bare
    // SQLite or from a server through a cursor a batch at a time, written to
    // a server through COPY (the table's indexes dropped first and made
    // again over the loaded rows) or to a file through one prepared INSERT.
    // Meant for a new directory's empty tables. Returns how many.
    int copyRowsFrom(DirectoryStore &source, RowKind kind);

    // Writes the properties of an existing row: PersonalID, Name, the numbers
    // and MemberSort of a group; PersonalID, Name, LastName, FirstName and
    // PhoneNumber of a member. Its place (ParentID, SortNumber) changes only
    // by moving and sorting, a member's memo only through setMemo, so a move
    // or a memo written meanwhile by another program is kept. False when no
    // row has that ID (nothing is written then).
    bool updateGroup(const GroupRecord &group);
    bool updateMember(const MemberRecord &member);

    // Single-column changes; false when no row has that ID.
    bool setParentId(RowKind kind, int id, int parentId);
    bool setName(RowKind kind, int id, const QString &name);
    // Numbers the row only while it is still under parentId; false when it is
    // gone or has moved.
    bool setSortNumberUnder(RowKind kind, int id, int parentId, int sortNumber);
    bool setMemo(int memberId, const QString &memo, const QDateTime &written);

    // A member's memo and its date exactly as stored, NULL as nothing.
    struct StoredMemo {
        std::optional<QString> memo;
        std::optional<QString> date;
        bool operator==(const StoredMemo &) const = default;
    };
    // Nothing when no member has that ID.
    std::optional<StoredMemo> storedMemo(int memberId);
    // Writes memo and written only while the member's stored memo and date
    // are still exactly expected: comparing and writing are one statement,
    // which takes no directory-wide turn, in a short transaction of its own
    // on a server. False when nothing was written (the member is gone or its
    // memo changed). A login that may not update the memo columns itself (a
    // viewer's role) writes through the directory's memo function, which
    // also refuses a memo longer than 65,535 characters and a date that is
    // not a stored date within two days of the server's clock.
    bool setMemoIfStored(int memberId, const StoredMemo &expected, const QString &memo, const QDateTime &written);

    bool deleteGroup(int id);
    bool deleteMember(int id);
    // Deletes every member of group id and every group below it at any
    // depth, with their members; the group id itself stays. The caller holds
    // the transaction. A ParentID loop among the groups below cannot make it
    // run forever: each group is collected once.
    void deleteGroupContents(int id);
    // Deletes group id with everything below it in one transaction. False
    // when the group's own row was no longer there (everything below it is
    // deleted all the same). The root group has no row and is never deleted.
    bool deleteGroupWithContents(int id);
    // Deletes every member of one group; returns how many.
    int deleteMembersOf(int parentId);

    // Many rows named by their IDs, in one statement however many they are
    // (StoreManyRows.cpp): inside a Transaction a part of it, outside one a
    // write of its own. IDs without a row are passed over. Each returns how
    // many rows it changed.
    // Makes every listed row of that kind a child of parentId; only ParentID
    // changes.
    int setParentIds(RowKind kind, const QList<int> &ids, int parentId);
    // Deletes the listed members.
    int deleteMembers(const QList<int> &ids);

    // The member search: members whose Name contains the key, ignoring letter
    // case (beyond ASCII too); SQLite's "%" and "_" in the key keep their
    // pattern meaning. Members of real groups first, by ID, then the root's
    // members by SortNumber and ID, named "ﾏｲﾌﾞｯｸ".
    QList<MemberSearchHit> searchMembers(const QString &key);
    // The number search: members whose PhoneNumber contains the key when
    // both are compared without blanks, dashes and brackets (NumberSearch.h),
    // in the member search's order. A key of separators only finds nothing.
    QList<MemberSearchHit> searchMembersByNumber(const QString &key);
    QList<MemberSearchHit> searchMembers(MemberSearchKind kind, const QString &key)
    {
        return kind == MemberSearchKind::ByNumber ? searchMembersByNumber(key) : searchMembers(key);
    }
    // On a file both searches read the members of real groups in slices of
    // this many IDs, each slice a read of its own.
    static constexpr int SearchSliceMembers = 4096;
    // One page of either search (MemberSearchPages.h): at most rows members
    // of real groups whose ID is above afterId, by ID; or the root's members
    // after the first skip of them, by SortNumber and ID, named "ﾏｲﾌﾞｯｸ".
    // On a server a page is planned for its own key and read by one backend.
    QList<MemberSearchHit> searchGroupMembersPage(MemberSearchKind kind, const QString &key, qint64 afterId, int rows);
    QList<MemberSearchHit> searchRootMembersPage(MemberSearchKind kind, const QString &key, int skip, int rows);

    // The first member (by ID) whose memo has more than length characters,
    // as a copy checks its source before it writes: its ID and name.
    std::optional<MemberRecord> firstMemberWithMemoOver(qsizetype length);

    // The highest ID the table's sequence has handed out, 0 when none: IDs of
    // deleted rows count, so it may lie above every ID in the table.
    qint64 lastIdHandedOut(RowKind kind);
    // Makes the next added row's ID lie above both id and every ID in the
    // table.
    void handOutIdsAfter(RowKind kind, qint64 id);

    void forEachGroup(const std::function<void(const GroupRecord &)> &visit);
    void forEachMember(const std::function<void(const MemberRecord &)> &visit);

    // On a server: lets role connect, read the directory and write memos
    // through the memo function, and nothing else: CONNECT on the database,
    // USAGE on the tables' schema, SELECT on tblGroup and tblMember, EXECUTE
    // on the memo function; every other privilege of the role on the three
    // tables (an older directory's UPDATE of the memo columns) is revoked,
    // so nothing it holds lets it lock a row. A directory made before the
    // writers' turn and the memo function gets them first: true when it
    // made them. Only the database's owner (or a member of its role) may
    // grant, and not to its own role. All or nothing, in the caller's
    // transaction or one of its own that takes no writers' turn. The role's
    // name is quoted by the server as an identifier. A file has no roles:
    // there it throws.
    bool grantViewerRole(const QString &role);
    // Takes back everything grantViewerRole gave role, the same way.
    void revokeViewerRole(const QString &role);

    // The table whose one row is the writers' turn on a server, and the memo
    // function through which the viewers' role writes memos.
    static inline const QString WriterTurnTable = QStringLiteral("tblWriterTurn");
    static inline const QString MemoFunction = QStringLiteral("WriteMemoIfUnchanged");

    // Several changes that must succeed or fail together. One writer at a
    // time: a file's write lock, or on a server the writers' turn, the row
    // of tblWriterTurn locked to the end of the transaction, which only a
    // login that may update that table can take (the directory's owner and
    // the members of its role; never the viewers' role). A directory made
    // before that table existed takes an advisory lock instead. Either is
    // waited for up to the busy timeout, as are the rows a statement
    // changes; one not had in time throws Locked, naming on a server who
    // holds it (DatabaseError::lockHolders).
    class Transaction {
    public:
        explicit Transaction(DirectoryStore &store);
        ~Transaction(); // rolls back unless committed
        void commit();

    private:
        friend class DirectoryStore;
        enum class Turn { Directory, RowsOnly };
        Transaction(DirectoryStore &store, Turn turn);

        DirectoryStore &m_store;
        bool m_done = false;
    };

    // Reads that must see one state of the directory (a copy of all of it):
    // a read transaction that writers of a file wait for, and a snapshot on
    // a server that no writer waits for. Ends when it goes out of scope.
    class ReadSnapshot {
    public:
        explicit ReadSnapshot(DirectoryStore &store);
        ~ReadSnapshot();

    private:
        DirectoryStore &m_store;
    };

private:
    // The tests' SQL past the operations above, on a store's own connection
    // (tests/support/StoreTestAccess.h).
    friend class StoreTestAccess;
    // The undo's images of a step's rows (UndoRows.h, StoreUndoRows.cpp).
    friend class UndoRows;

    // Throws the damaged file's DatabaseError naming the first of a check's
    // problems; nothing when there are none.
    void refuseProblems(const QStringList &problems) const;

    // A statement prepared once per connection, its values bound, run.
    // Running the same SQL again resets the statement handed out before, and
    // commit() resets them all: read a statement to its end (and finish it)
    // before either.
    QSqlQuery &run(const QString &sql, const QVariantList &values = {});
    // One round trip to the server (preparing or running a statement), under
    // the answer deadline on a server; throws NoAnswer when it passed.
    bool answered(const std::function<bool()> &request);
    int requestDeadlineMs() const;
    [[noreturn]] void throwUnanswered();
    // The socket of a server connection; -1 for a file's.
    static int serverSocketOf(const QSqlDatabase &database);
    // Throws the DatabaseError that matches a failed query.
    [[noreturn]] void fail(const QSqlQuery &query) const;
    [[noreturn]] void failWith(const QSqlError &error) const;
    // One statement that changes rows, in a WriteTurn: how many rows it
    // changed, or whether it changed any.
    int changeRows(const QString &sql, const QVariantList &values);
    bool changeOneRow(const QString &sql, const QVariantList &values) { return changeRows(sql, values) > 0; }
    int insertGroup(const GroupRecord &group, bool keepNulls);
    // "ID is one of the bound list" in the dialect of the store.
    QString listedIdsCondition() const;
    static void createFile(const QString &path, const std::function<void(DirectoryStore &)> &fill);
    static void createOnServer(const QString &location, const std::function<void(DirectoryStore &)> &fill);

    // menuMembersUnder on a server, through the Qt SQL driver.
    QList<MenuMemberRow> menuMembersOnServer(int parentId);
    std::optional<GroupRecord> menuGroupOnServer(int id);
    QList<GroupRecord> menuGroupsUnderOnServer(int parentId);
    QList<GroupOutline> groupOutlinesOnServer();
    // A server's answer to a statement sent by libpq (StoreServerStatements.cpp).
    using ServerAnswer = std::unique_ptr<pg_result, void (*)(pg_result *)>;
    // Runs sql, prepared once per connection by libpq under name, with text
    // values (a null one is NULL), under the answer deadline; throws as a
    // failed query does.
    ServerAnswer runOnServer(const char *name, const char *sql, const QList<QByteArray> &values);
    // The answer to what send sends, under the answer deadline; throws as a
    // failed query does.
    ServerAnswer awaitAnswer(const std::function<pg_result *()> &send);
    [[noreturn]] void failOnServer(const pg_result *answer);
    std::optional<StoredMemo> storedMemoOnServer(int memberId);
    bool setMemoIfStoredOnServer(const QVariantList &values);
    // One write outside a Transaction: on a server a transaction of its own
    // with the writers' lock, on a file SQLite's own statement transaction.
    class WriteTurn {
    public:
        explicit WriteTurn(DirectoryStore &store);
        void commit();

    private:
        std::optional<Transaction> m_transaction;
    };
    friend class WriteTurn;

    void openFile(Access access);
    void forEachPlacedServerRow(const QHash<int, int> &places, const std::function<void(const PlacedRow &)> &visit);
    void openServer();
    struct NewServerDirectory {};
    // A connection to a server database that holds no directory yet.
    DirectoryStore(const QString &location, NewServerDirectory);
    void createTablesOnServer();
    // The writers' turn and the lock timeout of a server transaction.
    void takeWritersTurn();
    void setLockTimeout();
    // Throws unless the login owns the database (or is a member of the
    // owner's role); tables too: unless it owns the directory's tables.
    void requireDatabaseOwner(bool tables);
    // Only the owner and the roles named may connect to the database.
    void restrictConnectToNamedRoles();
    // Makes what a directory made before the writers' turn and the memo
    // function lacks of them, as their owner; true when it made anything.
    // An existing directory's writers are waited for first.
    bool completeServerDirectory(bool existingDirectory = true);
    // A statement the server writes from a template through format(): %1$I
    // the database, %2$I role, %3$I the tables' schema, each quoted by the
    // server as an identifier.
    QString serverStatement(const QString &statementTemplate, const QString &role = QString());
    // Who holds the locks a writer at location waits for, asked on a
    // connection of its own: the failed one's transaction is aborted.
    static QList<LockHolder> lockHoldersAt(const QString &location);
    void openConnection(bool readOnly);
    // The condition on tblMember of a search, with its bound values; none
    // when the key can find nothing.
    struct SearchCriterion {
        QString text;
        QVariantList values;
    };
    std::optional<SearchCriterion> searchCriterion(MemberSearchKind kind, const QString &key);
    SearchCriterion nameCriterion(const QString &key);
    std::optional<SearchCriterion> numberCriterion(const QString &key);
    QList<MemberSearchHit> searchMembersWhere(const SearchCriterion &criterion);
    // The two parts of a search: the members of real groups above afterId,
    // by ID, and the root's after the first skip, by SortNumber and ID; at
    // most rows of each.
    QList<MemberSearchHit> groupMembersMeeting(const SearchCriterion &criterion, qint64 afterId, qint64 rows);
    QList<MemberSearchHit> rootMembersMeeting(const SearchCriterion &criterion, qint64 skip, qint64 rows);
    QList<MemberSearchHit> searchPageOnServer(const QString &sql, const QVariantList &values);
    // Runs sql (its values marked "?") by libpq as a statement of its own,
    // planned for these very values.
    ServerAnswer runOnServerOnce(const QString &sql, const QVariantList &values);
    // A server's memo save by one route: the conditional UPDATE, or the
    // memo function.
    bool writeMemoIfStored(bool direct, const QVariantList &values);
    bool memoColumnsWritable();
    // Whether the file's members may be read in slices of IDs: ID is the
    // member table's key.
    bool membersSliceById();
    // Whether the server's schema holds the number search's function.
    bool hasComparableNumberFunction();
    // Whether the server's schema holds the name's character pairs function,
    // and the index of it that serves the name search's keys of one or two
    // characters.
    bool hasNamePairsFunction();
    bool hasNamePairsIndex();
    // Whether the database's character type is the C library's (not ICU's).
    bool libcCharacterType();
    // The schema pg_trgm is in (empty when not created) and whether the
    // server offers it.
    std::pair<QString, bool> trigramExtension();
    // The statements that make the missing search indexes (pg_trgm in
    // trigramSchema).
    QStringList searchIndexStatements(const QString &trigramSchema);
    QSqlQuery &prepared(const QString &sql);
    QSqlQuery walk(const QString &sql);
    void execute(const QString &sql);
    void closeConnection();
    void checkSchema();
    void requireWritable() const;

    QString m_path;
    QString m_connectionName;
    bool m_readOnly = false;
    bool m_server = false;
    bool m_inTransaction = false;
    // A statement failed: the server's connection is not kept for reuse.
    mutable bool m_broken = false;
    QSqlDatabase m_database;
    // Node-based, so references handed out stay valid while others are added.
    std::map<QString, QSqlQuery> m_statements;

public:
    // What the searches found the server's schema to hold, kept with the
    // connection: each is asked until it is there, and then kept, since
    // nothing the programs do removes it.
    struct SearchRoutes {
        bool comparableNumberFunction = false;
        bool namePairsIndex = false;
    };

private:
    SearchRoutes m_searchRoutes;
    // On a server, whether this connection's login may update the memo's
    // columns itself (else it writes through the memo function): asked on
    // the first memo save of the connection, asked again when a save is
    // refused for a privilege.
    std::optional<bool> m_memoColumnsWritable;
    // The names of the statements libpq has prepared on this connection.
    std::set<QByteArray> m_serverPrepared;
};

// The URI and the driver options through which a directory database is
// opened: "mode=rw" (or "ro") keeps SQLite from creating a missing file.
QString directoryUri(const QString &path, bool readOnly);
QString directoryConnectOptions(bool readOnly);
// The libpq options every server connection gets unless its location names
// them: TCP keepalives from five seconds of silence on, one probe a second,
// five unanswered ones end the link; and ten seconds for sent data to be
// acknowledged.
QList<std::pair<QString, QString>> serverLinkOptions();

// Who holds a lock, as kobaru prints it: "in use by NAME (ADDRESS, since
// HH:MM)", leaving out what the server did not tell.
QString lockHolderText(const LockHolder &holder);

// Text and dates as stored.
QString storedDateText(const QDateTime &dateTime);
QDateTime dateFromStored(const QVariant &value);
// A date stored in exactly the format storedDateText writes,
// "yyyy-MM-ddTHH:mm:ss", that names a valid date and a time of day: its
// parts, which dateFromStored reads as that local date and time. False
// for any other text (24:00 among them, which dateFromStored takes as the
// next day).
bool plainStoredDate(QStringView text, QDate *date, QTime *time);
bool plainStoredDate(QLatin1StringView text, QDate *date, QTime *time);
