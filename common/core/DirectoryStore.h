#pragma once

#include "common/core/DatabaseError.h"
#include "common/core/Records.h"

#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <map>
#include <optional>

// An open directory database: tblGroup and tblMember in one SQLite file.
// The object is the connection; it is opened for one operation and closes
// itself when it goes out of scope, so no connection outlives an event.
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
    // programs create, WAL for one another tool switched to WAL.
    explicit DirectoryStore(const QString &path, Access access = Access::ReadWrite);
    ~DirectoryStore();

    DirectoryStore(const DirectoryStore &) = delete;
    DirectoryStore &operator=(const DirectoryStore &) = delete;

    // Writes a new, empty directory database; refuses a path that exists.
    static void createEmpty(const QString &path);

    // How long a statement waits for another program's lock before failing:
    // three seconds, which tests shorten.
    static void setBusyTimeoutMsForTesting(int milliseconds);
    static int busyTimeoutMs();

    QString path() const { return m_path; }
    bool isReadOnly() const { return m_readOnly; }

    // SQLite's quick check of the whole file (its pages and their structure,
    // without comparing indexes to tables). Throws DatabaseError of kind
    // Damaged when it finds a problem. Run before an operation reads or
    // rewrites the whole directory; too slow for a single lookup.
    void quickCheck();
    // The full integrity check: every problem found, or nothing when the
    // file is sound.
    QStringList integrityCheck();

    // Rows under one parent in "SortNumber ASC" order (equal numbers by ID).
    QList<GroupRecord> groupsUnder(int parentId);
    QList<MemberRecord> membersUnder(int parentId);
    // The same rows with only the fields a menu window shows: ID, Name,
    // PhoneNumber, Memo and DateWritingMemo (the others read as not set).
    QList<MemberRecord> menuMembersUnder(int parentId);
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
    bool isGroupTableEmpty();

    std::optional<GroupRecord> findGroup(int id);
    std::optional<MemberRecord> findMember(int id);

    // Adds a row and returns the ID the store assigned (the record's id is
    // ignored). IDs are never 0 and never reused after a delete.
    int addGroup(const GroupRecord &group);
    int addMember(const MemberRecord &member);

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

    bool deleteGroup(int id);
    bool deleteMember(int id);
    // Deletes every member of one group; returns how many.
    int deleteMembersOf(int parentId);

    // The member search: members whose Name contains the key, ignoring letter
    // case (beyond ASCII too); SQLite's "%" and "_" in the key keep their
    // pattern meaning. Members of real groups first, in the order SQLite
    // returns them, then the root's members, named "ﾏｲﾌﾞｯｸ".
    QList<MemberSearchHit> searchMembers(const QString &key);
    // The number search: members whose PhoneNumber contains the key when
    // both are compared without blanks, dashes and brackets (NumberSearch.h),
    // in the member search's order. A key of separators only finds nothing.
    QList<MemberSearchHit> searchMembersByNumber(const QString &key);
    QList<MemberSearchHit> searchMembers(MemberSearchKind kind, const QString &key)
    {
        return kind == MemberSearchKind::ByNumber ? searchMembersByNumber(key) : searchMembers(key);
    }

    void forEachGroup(const std::function<void(const GroupRecord &)> &visit);
    void forEachMember(const std::function<void(const MemberRecord &)> &visit);

    // Several changes that must succeed or fail together.
    class Transaction {
    public:
        explicit Transaction(DirectoryStore &store);
        ~Transaction(); // rolls back unless committed
        void commit();

    private:
        DirectoryStore &m_store;
        bool m_done = false;
    };

    // For statements of the tools that the operations above do not cover.
    // The statement is prepared once per connection; values are bound.
    // Running the same SQL again resets the statement handed out before, and
    // commit() resets them all: read a statement to its end (and finish it)
    // before either.
    QSqlQuery &run(const QString &sql, const QVariantList &values = {});
    // Throws the DatabaseError that matches a failed query.
    [[noreturn]] void fail(const QSqlQuery &query) const;

private:
    void openConnection(bool readOnly);
    QList<MemberSearchHit> searchMembersWhere(const QString &criterion, const QString &value);
    QSqlQuery &prepared(const QString &sql);
    QSqlQuery walk(const QString &sql);
    void execute(const QString &sql);
    void closeConnection();
    void checkSchema();
    void requireWritable() const;
    bool changedOneRow(QSqlQuery &query) const;

    QString m_path;
    QString m_connectionName;
    bool m_readOnly = false;
    QSqlDatabase m_database;
    // Node-based, so references handed out stay valid while others are added.
    std::map<QString, QSqlQuery> m_statements;
};

// The URI and the driver options through which a directory database is
// opened: "mode=rw" (or "ro") keeps SQLite from creating a missing file.
QString directoryUri(const QString &path, bool readOnly);
QString directoryConnectOptions(bool readOnly);

// Text and dates as stored.
QString storedDateText(const QDateTime &dateTime);
QDateTime dateFromStored(const QVariant &value);
