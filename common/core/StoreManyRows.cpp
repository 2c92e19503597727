// The operations of DirectoryStore on many rows named by their IDs: each is
// one statement however many IDs it names, the IDs bound as one list (a
// JSON array that SQLite's json_each reads, an array on a server), so that
// moving or deleting 50,000 rows costs one round trip and one pass over the
// table's index, not one statement a row.
#include "common/core/DirectoryStore.h"

#include "common/core/Schema.h"
#include "common/core/StoreCheckCache.h"
#include "common/core/StoreStatements.h"

#include <QStringList>

#include <optional>

QString DirectoryStore::listedIds(const QList<int> &ids, bool server)
{
    QStringList numbers;
    numbers.reserve(ids.size());
    for (const int id : ids)
        numbers << QString::number(id);
    const QString joined = numbers.join(u',');
    return server ? u'{' + joined + u'}' : u'[' + joined + u']';
}

QString DirectoryStore::listedIdsCondition() const
{
    return m_server ? QStringLiteral("ID = ANY (CAST(? AS INTEGER[]))")
                    : QStringLiteral("ID IN (SELECT value FROM json_each(?))");
}

int DirectoryStore::setParentIds(RowKind kind, const QList<int> &ids, int parentId)
{
    if (ids.isEmpty())
        return 0;
    return changeRows(
        QStringLiteral("UPDATE %1 SET ParentID=? WHERE %2").arg(schema::tableOf(kind), listedIdsCondition()),
        {parentId, listedIds(ids, m_server)});
}

int DirectoryStore::deleteMembers(const QList<int> &ids)
{
    if (ids.isEmpty())
        return 0;
    // Many members lie all over the table and its index: their pages are
    // read once into a cache of the file's size, not again and again
    // through the small one.
    std::optional<CheckCache> cache;
    if (!m_server)
        cache.emplace(store_sqlite::handleOf(m_database));
    return changeRows(QStringLiteral("DELETE FROM tblMember WHERE %1").arg(listedIdsCondition()),
                      {listedIds(ids, m_server)});
}
