// The undo's images of a step's rows: the undo file (UndoRowFile) and the
// statements that name, keep, compare and put back a step's rows
// (UndoRows). The same statements serve both engines: on a file they reach
// the undo file attached to the store's connection as "undo", on a server
// the transaction's temporary tables, which the undo file fills and keeps.
#include "common/core/UndoRows.h"

#include "common/core/Schema.h"
#include "common/core/StoreCopyText.h"
#include "common/core/StoreStatements.h"

#include <QAtomicInteger>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QStringList>

#include <cerrno>
#include <cstring>
#include <optional>

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QAtomicInteger<quint32> undoFileCounter;

const QString JournalSuffix = QStringLiteral("-journal");
const QRegularExpression UndoFileName(QStringLiteral("^undo-\\d+-\\d+\\.sqlite(-journal)?$"));

// How many rows a server's cursor hands over at a time while they are saved.
constexpr int RowsPerFetch = 5000;

// The three tables of the undo file. The images keep the directory's
// column types, so every value is stored and compared as the directory
// stores it.
const QString TouchedColumns = QStringLiteral("step, kind, id");

QString groupImageColumns()
{
    return QStringLiteral("step INTEGER NOT NULL, side INTEGER NOT NULL, ID INTEGER NOT NULL, ParentID INTEGER,"
                          " PersonalID TEXT, Name TEXT, PhoneNumber TEXT, FaxNumber TEXT, SortNumber INTEGER,"
                          " MemberSort INTEGER, PRIMARY KEY (step, side, ID)");
}

QString memberImageColumns()
{
    return QStringLiteral("step INTEGER NOT NULL, side INTEGER NOT NULL, ID INTEGER NOT NULL, ParentID INTEGER,"
                          " PersonalID TEXT, Name TEXT, LastName TEXT, FirstName TEXT, PhoneNumber TEXT, Memo TEXT,"
                          " DateWritingMemo TEXT, SortNumber INTEGER, PRIMARY KEY (step, side, ID)");
}

const QString TouchedDefinition = QStringLiteral(
    "step INTEGER NOT NULL, kind INTEGER NOT NULL, id INTEGER NOT NULL, PRIMARY KEY (step, kind, id)");
// The groups a side's rows hang from that are not among them and that
// existed when the side was kept: putting the side back relies on them.
const QString ParentsDefinition = QStringLiteral(
    "step INTEGER NOT NULL, side INTEGER NOT NULL, id INTEGER NOT NULL, PRIMARY KEY (step, side, id)");

const char *imagesOf(RowKind kind)
{
    return kind == RowKind::Group ? "groups" : "members";
}

int kindNumber(RowKind kind)
{
    return kind == RowKind::Group ? 0 : 1;
}

QString columnList(RowKind kind, const QString &prefix = QString())
{
    QStringList columns = schema::columnsOf(kind);
    if (!prefix.isEmpty())
        for (QString &column : columns)
            column.prepend(prefix);
    return columns.join(QStringLiteral(", "));
}

[[noreturn]] void failOn(const QSqlQuery &query, const QString &path)
{
    throw DatabaseError(DatabaseError::Kind::Failed,
                        QStringLiteral("the undo file %1: %2").arg(path, query.lastError().text()));
}

void runOn(const QSqlDatabase &database, const QString &path, const QString &sql, const QVariantList &values = {})
{
    QSqlQuery query(database);
    if (!query.prepare(sql))
        failOn(query, path);
    for (qsizetype i = 0; i < values.size(); ++i)
        query.bindValue(int(i), values.at(i));
    if (!query.exec())
        failOn(query, path);
}

} // namespace

void removeAbandonedUndoFiles(const QString &folder)
{
    const QDir dir(folder);
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name)) {
        if (!UndoFileName.match(name).hasMatch() || name.endsWith(JournalSuffix))
            continue;
        const QString path = dir.filePath(name);
        const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
        if (descriptor < 0)
            continue;
        // Locked: its program still runs.
        if (::flock(descriptor, LOCK_EX | LOCK_NB) == 0) {
            QFile::remove(path + JournalSuffix);
            QFile::remove(path);
        }
        ::close(descriptor);
    }
    // A journal whose file is gone is left from a removal cut short.
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name))
        if (UndoFileName.match(name).hasMatch() && name.endsWith(JournalSuffix)
            && !dir.exists(name.chopped(JournalSuffix.size())))
            QFile::remove(dir.filePath(name));
}

QString UndoRowFile::defaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/kobaru");
}

UndoRowFile::UndoRowFile(const QString &folder)
{
    const QString where = folder.isEmpty() ? defaultFolder() : folder;
    if (!QDir().mkpath(where))
        throw DatabaseError(DatabaseError::Kind::Failed, QStringLiteral("cannot make the folder %1").arg(where));
    QFile::setPermissions(where, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    removeAbandonedUndoFiles(where);
    const quint32 number = undoFileCounter.fetchAndAddRelaxed(1) + 1;
    m_path = QDir(where).filePath(
        QStringLiteral("undo-%1-%2.sqlite").arg(QString::number(::getpid()), QString::number(number)));
    m_descriptor = ::open(QFile::encodeName(m_path).constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (m_descriptor < 0 || ::flock(m_descriptor, LOCK_EX | LOCK_NB) != 0)
        throw DatabaseError(
            DatabaseError::Kind::Failed,
            QStringLiteral("cannot make %1: %2").arg(m_path, QString::fromLocal8Bit(std::strerror(errno))));
    m_connectionName = QStringLiteral("kobaru-undo-%1").arg(number);
    QSqlDatabase connection = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
    connection.setDatabaseName(m_path);
    if (!connection.open())
        throw DatabaseError(DatabaseError::Kind::Failed,
                            QStringLiteral("cannot open %1: %2").arg(m_path, connection.lastError().text()));
    runOn(connection, m_path, QStringLiteral("CREATE TABLE touched (%1) WITHOUT ROWID").arg(TouchedDefinition));
    runOn(connection, m_path, QStringLiteral("CREATE TABLE groups (%1)").arg(groupImageColumns()));
    runOn(connection, m_path, QStringLiteral("CREATE TABLE members (%1)").arg(memberImageColumns()));
    runOn(connection, m_path, QStringLiteral("CREATE TABLE parents (%1) WITHOUT ROWID").arg(ParentsDefinition));
}

UndoRowFile::~UndoRowFile()
{
    if (!m_connectionName.isEmpty()) {
        QSqlDatabase::database(m_connectionName, false).close();
        QSqlDatabase::removeDatabase(m_connectionName);
    }
    if (m_descriptor >= 0) {
        QFile::remove(m_path + JournalSuffix);
        QFile::remove(m_path);
        ::close(m_descriptor);
    }
}

QSqlDatabase UndoRowFile::database() const
{
    return QSqlDatabase::database(m_connectionName, false);
}

void UndoRowFile::forget(const QList<int> &steps)
{
    if (steps.isEmpty())
        return;
    const QSqlDatabase connection = database();
    const QString list = DirectoryStore::listedIds(steps, false);
    for (const char *table : {"touched", "groups", "members", "parents"})
        runOn(connection, m_path,
              QStringLiteral("DELETE FROM %1 WHERE step IN (SELECT value FROM json_each(?))").arg(QLatin1String(table)),
              {list});
}

void UndoRowFile::forgetAll()
{
    const QSqlDatabase connection = database();
    for (const char *table : {"touched", "groups", "members", "parents"})
        runOn(connection, m_path, QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
}

int UndoRowFile::imageCount(int step)
{
    QSqlQuery query(database());
    query.prepare(QStringLiteral(
        "SELECT (SELECT COUNT(*) FROM groups WHERE step = ?) + (SELECT COUNT(*) FROM members WHERE step = ?)"));
    query.bindValue(0, step);
    query.bindValue(1, step);
    if (!query.exec() || !query.next())
        failOn(query, m_path);
    return query.value(0).toInt();
}

UndoRows::UndoRows(DirectoryStore &store, UndoRowFile &file, int step) : m_store(store), m_file(file), m_step(step)
{
    if (!m_store.m_server) {
        QSqlQuery &attached = m_store.run(
            QStringLiteral("SELECT COUNT(*) FROM pragma_database_list WHERE name = 'undo'"));
        const bool already = attached.next() && attached.value(0).toInt() > 0;
        attached.finish();
        if (!already) {
            m_store.run(QStringLiteral("ATTACH DATABASE ? AS undo"), {file.path()}).finish();
            // The file is removed after a crash anyway: nothing of it needs
            // to reach the disk first.
            m_store.execute(QStringLiteral("PRAGMA undo.synchronous = OFF"));
        }
        m_transaction.emplace(m_store);
        return;
    }
    m_transaction.emplace(m_store);
    m_store.execute(QStringLiteral("CREATE TEMPORARY TABLE undo_touched (%1) ON COMMIT DROP").arg(TouchedDefinition));
    m_store.execute(QStringLiteral("CREATE TEMPORARY TABLE undo_groups (%1) ON COMMIT DROP").arg(groupImageColumns()));
    m_store.execute(
        QStringLiteral("CREATE TEMPORARY TABLE undo_members (%1) ON COMMIT DROP").arg(memberImageColumns()));
    m_store.execute(QStringLiteral("CREATE TEMPORARY TABLE undo_parents (%1) ON COMMIT DROP").arg(ParentsDefinition));
    loadStep();
}

UndoRows::~UndoRows() = default;

QString UndoRows::table(const char *name) const
{
    return m_store.m_server ? QStringLiteral("pg_temp.undo_%1").arg(QLatin1String(name))
                            : QStringLiteral("undo.%1").arg(QLatin1String(name));
}

QString UndoRows::same() const
{
    return m_store.m_server ? QStringLiteral(" IS NOT DISTINCT FROM ") : QStringLiteral(" IS ");
}

void UndoRows::nameRows(RowKind kind, const QList<int> &ids)
{
    if (ids.isEmpty())
        return;
    m_store
        .run(QStringLiteral("INSERT INTO %1 (%2) SELECT ?, ?, ID FROM %3 WHERE %4 ON CONFLICT DO NOTHING")
                 .arg(table("touched"), TouchedColumns, schema::tableOf(kind), m_store.listedIdsCondition()),
             {m_step, kindNumber(kind), DirectoryStore::listedIds(ids, m_store.m_server)})
        .finish();
}

void UndoRows::nameGroupWithContents(int groupId)
{
    // The group itself is named even when its row is gone: its subgroups
    // go with it all the same.
    const QString below = QStringLiteral("WITH RECURSIVE below(id) AS (SELECT CAST(? AS INTEGER) UNION "
                                         "SELECT g.ID FROM tblGroup g JOIN below b ON g.ParentID = b.id) ");
    m_store
        .run(below
                 + QStringLiteral("INSERT INTO %1 (%2) SELECT ?, 0, id FROM below WHERE true ON CONFLICT DO NOTHING")
                       .arg(table("touched"), TouchedColumns),
             {groupId, m_step})
        .finish();
    m_store
        .run(below
                 + QStringLiteral("INSERT INTO %1 (%2) SELECT ?, 1, m.ID FROM tblMember m "
                                  "WHERE m.ParentID IN (SELECT id FROM below) ON CONFLICT DO NOTHING")
                       .arg(table("touched"), TouchedColumns),
             {groupId, m_step})
        .finish();
}

void UndoRows::nameRowsAbove(RowKind kind, qint64 id)
{
    m_store
        .run(QStringLiteral("INSERT INTO %1 (%2) SELECT ?, ?, ID FROM %3 WHERE ID > ? ON CONFLICT DO NOTHING")
                 .arg(table("touched"), TouchedColumns, schema::tableOf(kind)),
             {m_step, kindNumber(kind), id})
        .finish();
}

void UndoRows::nameRowsAddedUnder(int groupId, qint64 lastGroup, qint64 lastMember)
{
    const QString added = QStringLiteral(
        "WITH RECURSIVE added(id) AS (SELECT CAST(? AS INTEGER) UNION "
        "SELECT g.ID FROM tblGroup g JOIN added a ON g.ParentID = a.id WHERE g.ID > ?) ");
    m_store
        .run(added
                 + QStringLiteral("INSERT INTO %1 (%2) SELECT ?, 0, id FROM added WHERE id > ? ON CONFLICT DO NOTHING")
                       .arg(table("touched"), TouchedColumns),
             {groupId, lastGroup, m_step, lastGroup})
        .finish();
    m_store
        .run(added
                 + QStringLiteral("INSERT INTO %1 (%2) SELECT ?, 1, m.ID FROM tblMember m "
                                  "WHERE m.ID > ? AND m.ParentID IN (SELECT id FROM added) ON CONFLICT DO NOTHING")
                       .arg(table("touched"), TouchedColumns),
             {groupId, lastGroup, m_step, lastMember})
        .finish();
}

int UndoRows::namedCount(RowKind kind)
{
    QSqlQuery &query = m_store.run(
        QStringLiteral("SELECT COUNT(*) FROM %1 WHERE step = ? AND kind = ?").arg(table("touched")),
        {m_step, kindNumber(kind)});
    const int count = query.next() ? query.value(0).toInt() : 0;
    query.finish();
    return count;
}

void UndoRows::capture(Side side)
{
    m_captured = true;
    for (const RowKind kind : {RowKind::Group, RowKind::Member}) {
        m_store
            .run(QStringLiteral("INSERT INTO %1 (step, side, %2) SELECT ?, ?, %2 FROM %3 "
                                "WHERE ID IN (SELECT id FROM %4 WHERE step = ? AND kind = ?)")
                     .arg(table(imagesOf(kind)), columnList(kind), schema::tableOf(kind), table("touched")),
                 {m_step, int(side), m_step, kindNumber(kind)})
            .finish();
    }
    // A parent that was already missing (what a bug left behind) is not
    // relied on: its rows are put back as they were.
    m_store
        .run(QStringLiteral("INSERT INTO %1 (step, side, id) SELECT ?, ?, p.id FROM "
                            "(SELECT ParentID AS id FROM %2 WHERE step = ? AND side = ? "
                            "UNION SELECT ParentID FROM %3 WHERE step = ? AND side = ?) p "
                            "WHERE p.id <> 0 AND p.id NOT IN (SELECT ID FROM %2 WHERE step = ? AND side = ?) "
                            "AND p.id IN (SELECT ID FROM tblGroup) ON CONFLICT DO NOTHING")
                 .arg(table("parents"), table("groups"), table("members")),
             {m_step, int(side), m_step, int(side), m_step, int(side), m_step, int(side)})
        .finish();
}

bool UndoRows::matches(Side side)
{
    loadImages(side);
    for (const RowKind kind : {RowKind::Group, RowKind::Member}) {
        const QString touched = table("touched");
        QStringList equal;
        for (const QString &column : schema::columnsOf(kind))
            equal << QStringLiteral("c.%1%2e.%1").arg(column, same());
        const QString compared = QStringLiteral("SELECT COUNT(*) FROM %1 t LEFT JOIN %2 c ON c.ID = t.id "
                                                "LEFT JOIN %3 e ON e.step = t.step AND e.side = ? AND e.ID = t.id "
                                                "WHERE t.step = ? AND t.kind = ? AND NOT (%4)");
        const QString images = table(imagesOf(kind));
        const QString condition = equal.join(QStringLiteral(" AND "));
        QVariantList values{int(side), m_step, kindNumber(kind)};
        QString sql;
        if (m_store.m_server) {
            // Deleted as they are compared, in one statement: the delete
            // locks them (a viewer's memo save takes no writers' turn; one
            // saved meanwhile is waited for and compared as saved), and a
            // refusal rolls it back with the transaction. restore() then
            // only puts the other side back.
            sql = QStringLiteral("WITH removed AS (DELETE FROM %1 WHERE ID IN "
                                 "(SELECT id FROM %2 WHERE step = ? AND kind = ?) RETURNING %3) ")
                      .arg(schema::tableOf(kind), touched, columnList(kind))
                  + compared.arg(touched, QStringLiteral("removed"), images, condition);
            values.prepend(kindNumber(kind));
            values.prepend(m_step);
        } else {
            sql = compared.arg(touched, schema::tableOf(kind), images, condition);
        }
        QSqlQuery &differing = m_store.run(sql, values);
        const bool same = differing.next() && differing.value(0).toInt() == 0;
        differing.finish();
        if (!same)
            return false;
    }
    m_removed = m_store.m_server;
    return true;
}

void UndoRows::restore(Side side)
{
    // Members first out, groups first in: no moment sees a member whose
    // group is missing more than the images do. Deleted already where
    // matches() deleted them as it compared them.
    for (const RowKind kind : {RowKind::Member, RowKind::Group}) {
        if (m_removed)
            continue;
        m_store
            .run(QStringLiteral("DELETE FROM %1 WHERE ID IN (SELECT id FROM %2 WHERE step = ? AND kind = ?)")
                     .arg(schema::tableOf(kind), table("touched")),
                 {m_step, kindNumber(kind)})
            .finish();
    }
    for (const RowKind kind : {RowKind::Group, RowKind::Member}) {
        if (m_store.m_server) {
            // Straight from the undo file, as a copy fills a server.
            sendRows(QStringLiteral("SELECT %1 FROM %2 WHERE step = ? AND side = ? ORDER BY ID")
                         .arg(columnList(kind), QLatin1String(imagesOf(kind))),
                     {m_step, int(side)}, QStringLiteral("%1 (%2)").arg(schema::tableOf(kind), columnList(kind)));
            continue;
        }
        m_store
            .run(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3 WHERE step = ? AND side = ? ORDER BY ID")
                     .arg(schema::tableOf(kind), columnList(kind), table(imagesOf(kind))),
                 {m_step, int(side)})
            .finish();
    }
}

bool UndoRows::parentsHeld(Side side)
{
    // The parents with every group above them: a group moved meanwhile
    // below a row just put back makes a loop. The groups put back are the
    // step's groups that exist now.
    const QString above = QStringLiteral("WITH RECURSIVE above(id) AS (SELECT id FROM %1 WHERE step = ? AND side = ? "
                                         "UNION SELECT g.ParentID FROM tblGroup g JOIN above a ON g.ID = a.id) ")
                              .arg(table("parents"));
    if (m_store.m_server) {
        // Locked, so no one deletes or moves them before the commit.
        QSqlQuery &locked = m_store.run(above
                                            + QStringLiteral("SELECT COUNT(*) FROM (SELECT g.ID FROM tblGroup g "
                                                             "WHERE g.ID IN (SELECT id FROM above) FOR UPDATE OF g) "
                                                             "AS locked"),
                                        {m_step, int(side)});
        locked.finish();
    }
    QSqlQuery &failing = m_store.run(
        above
            + QStringLiteral("SELECT (SELECT COUNT(*) FROM %1 p WHERE p.step = ? AND p.side = ? "
                             "AND p.id NOT IN (SELECT ID FROM tblGroup)) + (SELECT COUNT(*) FROM above "
                             "WHERE id IN (SELECT id FROM %2 WHERE step = ? AND kind = 0) "
                             "AND id IN (SELECT ID FROM tblGroup))")
                  .arg(table("parents"), table("touched")),
        {m_step, int(side), m_step, int(side), m_step});
    const bool held = failing.next() && failing.value(0).toInt() == 0;
    failing.finish();
    return held;
}

void UndoRows::commit()
{
    if (m_store.m_server && m_captured)
        saveStep();
    m_transaction->commit();
}

namespace {

// The columns of one of the undo file's tables, as both sides name them.
QStringList columnsOfTable(const char *name)
{
    if (std::strcmp(name, "touched") == 0)
        return {QStringLiteral("step"), QStringLiteral("kind"), QStringLiteral("id")};
    if (std::strcmp(name, "parents") == 0)
        return {QStringLiteral("step"), QStringLiteral("side"), QStringLiteral("id")};
    const RowKind kind = std::strcmp(name, "groups") == 0 ? RowKind::Group : RowKind::Member;
    return QStringList{QStringLiteral("step"), QStringLiteral("side")} + schema::columnsOf(kind);
}

QString placeholders(qsizetype columns, int rows)
{
    const QString row = u'(' + QStringLiteral("?, ").repeated(columns - 1) + QStringLiteral("?)");
    QStringList all;
    for (int i = 0; i < rows; ++i)
        all << row;
    return all.join(QStringLiteral(", "));
}

// Appends a field of the undo file's row in COPY's text format.
void appendCopyField(QByteArray &out, sqlite3_stmt *row, int column)
{
    switch (sqlite3_column_type(row, column)) {
    case SQLITE_NULL:
        store_copy::appendCopyNull(out);
        return;
    case SQLITE_INTEGER:
        store_copy::appendCopyInteger(out, sqlite3_column_int64(row, column));
        return;
    case SQLITE_FLOAT:
        store_copy::appendCopyReal(out, sqlite3_column_double(row, column));
        return;
    default:
        store_copy::appendCopyText(out, reinterpret_cast<const char *>(sqlite3_column_text(row, column)),
                                   sqlite3_column_bytes(row, column));
        return;
    }
}

} // namespace

void UndoRows::loadStep()
{
    // The images wait until a side is compared (loadImages): the side put
    // back goes from the undo file straight into the directory.
    for (const char *name : {"touched", "parents"})
        sendRows(QStringLiteral("SELECT %1 FROM %2 WHERE step = ?")
                     .arg(columnsOfTable(name).join(u','), QLatin1String(name)),
                 {m_step}, QStringLiteral("%1 (%2)").arg(table(name), columnsOfTable(name).join(u',')));
    // The planner counts the rows of a temporary table only when told to.
    m_store.execute(QStringLiteral("ANALYZE %1").arg(table("touched")));
}

void UndoRows::loadImages(Side side)
{
    if (!m_store.m_server || m_loaded[int(side)])
        return;
    m_loaded[int(side)] = true;
    for (const char *name : {"groups", "members"})
        sendRows(QStringLiteral("SELECT %1 FROM %2 WHERE step = ? AND side = ?")
                     .arg(columnsOfTable(name).join(u','), QLatin1String(name)),
                 {m_step, int(side)}, QStringLiteral("%1 (%2)").arg(table(name), columnsOfTable(name).join(u',')));
}

void UndoRows::sendRows(const QString &select, const QVariantList &values, const QString &target)
{
    // By COPY, a megabyte a request: the quickest way in, and one that
    // never holds a cascade whole.
    // Read with bare SQLite: each field's stored bytes go to the server as
    // they are, with no conversion on the way.
    sqlite3 *file = store_sqlite::handleOf(m_file.database());
    const store_sqlite::Statement statement = store_sqlite::prepare(file, select.toUtf8().constData());
    sqlite3_stmt *rows = statement.get();
    for (qsizetype i = 0; i < values.size(); ++i)
        sqlite3_bind_int64(rows, int(i) + 1, values.at(i).toLongLong());
    const auto next = [&] {
        const int result = sqlite3_step(rows);
        if (result != SQLITE_ROW && result != SQLITE_DONE)
            throw store_sqlite::errorOf(file, result);
        return result == SQLITE_ROW;
    };
    if (!next())
        return;
    const int columns = sqlite3_column_count(rows);
    store_copy::ServerCopy copy(
        store_copy::serverConnectionOf(m_store.m_database),
        [this](const std::function<bool()> &request) { return m_store.answered(request); },
        QStringLiteral("COPY %1 FROM STDIN").arg(target).toUtf8(), "the undo's rows were abandoned", m_store.m_broken);
    do {
        QByteArray &row = copy.row();
        for (int i = 0; i < columns; ++i) {
            if (i > 0)
                row.append('\t');
            appendCopyField(row, rows, i);
        }
        copy.endRow();
    } while (next());
    copy.finish();
}

void UndoRows::saveStep()
{
    QSqlDatabase local = m_file.database();
    if (!local.transaction())
        throw DatabaseError(DatabaseError::Kind::Failed,
                            QStringLiteral("the undo file %1 cannot be written").arg(m_file.path()));
    try {
        for (const char *name : {"touched", "groups", "members", "parents"}) {
            const QStringList columns = columnsOfTable(name);
            QSqlQuery insert(local);
            if (!insert.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
                                    .arg(QLatin1String(name), columns.join(u','), placeholders(columns.size(), 1))))
                failOn(insert, m_file.path());
            // Through a cursor: a cascade's images are never all in memory.
            m_store.execute(QStringLiteral("DECLARE undo_rows NO SCROLL CURSOR FOR SELECT %1 FROM %2")
                                .arg(columns.join(u','), table(name)));
            for (;;) {
                QSqlQuery batch = m_store.walk(QStringLiteral("FETCH FORWARD %1 FROM undo_rows").arg(RowsPerFetch));
                int fetched = 0;
                while (batch.next()) {
                    ++fetched;
                    for (int i = 0; i < columns.size(); ++i)
                        insert.bindValue(i, batch.value(i));
                    if (!insert.exec())
                        failOn(insert, m_file.path());
                }
                if (fetched < RowsPerFetch)
                    break;
            }
            m_store.execute(QStringLiteral("CLOSE undo_rows"));
        }
    } catch (...) {
        local.rollback();
        throw;
    }
    if (!local.commit())
        throw DatabaseError(DatabaseError::Kind::Failed,
                            QStringLiteral("the undo file %1 cannot be written").arg(m_file.path()));
}
