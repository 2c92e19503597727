#include "bench/BareDatabase.h"

#include "common/core/DirectoryStore.h"
#include "common/core/Keys.h"

#include <sqlite3.h>

#include <QFile>

#include <algorithm>
#include <stdexcept>

BareDatabase::BareDatabase(const QString &path)
{
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &m_handle, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        const std::string message = sqlite3_errmsg(m_handle);
        sqlite3_close(m_handle);
        throw std::runtime_error(message);
    }
}

BareDatabase::~BareDatabase()
{
    sqlite3_close(m_handle);
}

sqlite3_stmt *BareDatabase::prepare(const char *sql)
{
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(m_handle, sql, -1, &statement, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(m_handle));
    return statement;
}

void BareDatabase::execute(const char *sql)
{
    if (sqlite3_exec(m_handle, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(m_handle));
}

void BareDatabase::step(sqlite3_stmt *statement)
{
    if (sqlite3_step(statement) != SQLITE_DONE)
        throw std::runtime_error(sqlite3_errmsg(m_handle));
    sqlite3_reset(statement);
}

qint64 BareDatabase::lastInsertId() const
{
    return sqlite3_last_insert_rowid(m_handle);
}

int BareDatabase::count(const char *sql)
{
    sqlite3_stmt *statement = prepare(sql);
    const int result = sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int(statement, 0) : -1;
    sqlite3_finalize(statement);
    return result;
}

QByteArray columnBytes(sqlite3_stmt *statement, int column)
{
    return QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(statement, column)),
                      sqlite3_column_bytes(statement, column));
}

namespace {

void appendHitLine(QByteArray &out, const QByteArray &group, int id, const QByteArray &name, const QByteArray &number,
                   const QByteArray &memo)
{
    out += group + '\t' + QByteArray::number(id) + '\t' + name + '\t' + number + '\t' + memo + '\n';
}

} // namespace

QByteArray searchHitLines(const QList<MemberSearchHit> &hits)
{
    QByteArray out;
    for (const MemberSearchHit &hit : hits)
        appendHitLine(out, hit.groupName.toUtf8(), hit.id, hit.name.toUtf8(), hit.phoneNumber.toUtf8(),
                      hit.memo.toUtf8());
    return out;
}

BareSearchHit::BareSearchHit(sqlite3_stmt *row)
    : id(sqlite3_column_int(row, 0)),
      parentId(sqlite3_column_int(row, 1)),
      sortNumber(sqlite3_column_int(row, 2)),
      name(columnBytes(row, 3)),
      number(columnBytes(row, 4)),
      memo(columnBytes(row, 5))
{}

QByteArray bareSearchHitLines(BareDatabase &database, const QList<BareSearchHit> &hits)
{
    QByteArray out;
    sqlite3_stmt *group = database.prepare("SELECT Name FROM tblGroup WHERE ID = ?");
    QList<BareSearchHit> rootHits;
    for (const BareSearchHit &hit : hits) {
        if (hit.parentId == keys::RootGroupID) {
            rootHits.append(hit);
            continue;
        }
        sqlite3_bind_int(group, 1, hit.parentId);
        if (sqlite3_step(group) == SQLITE_ROW)
            appendHitLine(out, columnBytes(group, 0), hit.id, hit.name, hit.number, hit.memo);
        sqlite3_reset(group);
    }
    sqlite3_finalize(group);
    std::stable_sort(rootHits.begin(), rootHits.end(),
                     [](const BareSearchHit &a, const BareSearchHit &b) { return a.sortNumber < b.sortNumber; });
    const QByteArray rootName = keys::RootGroupName.toUtf8();
    for (const BareSearchHit &hit : std::as_const(rootHits))
        appendHitLine(out, rootName, hit.id, hit.name, hit.number, hit.memo);
    return out;
}
