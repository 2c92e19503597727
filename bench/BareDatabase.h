#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

struct sqlite3;
struct sqlite3_stmt;
struct MemberSearchHit;

// A bare SQLite connection for the limits' side, read-write, closed on scope
// exit; every failure throws with SQLite's message.
class BareDatabase {
public:
    explicit BareDatabase(const QString &path);
    ~BareDatabase();
    BareDatabase(const BareDatabase &) = delete;
    BareDatabase &operator=(const BareDatabase &) = delete;

    sqlite3 *handle() const { return m_handle; }
    sqlite3_stmt *prepare(const char *sql);
    void execute(const char *sql);
    // Runs a statement that returns no row, then resets it for its next values.
    void step(sqlite3_stmt *statement);
    qint64 lastInsertId() const;
    // The first column of the first row of a query, or -1 without a row.
    int count(const char *sql);

private:
    sqlite3 *m_handle = nullptr;
};

// A column's text as its stored bytes.
QByteArray columnBytes(sqlite3_stmt *statement, int column);

// The searches' hits as the figures compare them: one line a hit, its
// group, ID, name, number and memo, tab-separated.
QByteArray searchHitLines(const QList<MemberSearchHit> &hits);

// A member row a bare search found, read from the columns ID, ParentID,
// SortNumber, Name, PhoneNumber and Memo in that order.
struct BareSearchHit {
    explicit BareSearchHit(sqlite3_stmt *row);
    int id = 0;
    int parentId = 0;
    int sortNumber = 0;
    QByteArray name;
    QByteArray number;
    QByteArray memo;
};

// The same lines for hits in ID order: the group of each by its key, and the
// root's hits after the others in their sort order, as the searches list
// them.
QByteArray bareSearchHitLines(BareDatabase &database, const QList<BareSearchHit> &hits);
