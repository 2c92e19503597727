#include "manager/logic/ItemMoves.h"

#include "common/core/DirectoryStore.h"
#include "common/core/Keys.h"

#include <QSet>

namespace vorla {

namespace {

RowKind kindOfKey(const QString &key)
{
    return keys::isMemberKey(key) ? RowKind::Member : RowKind::Group;
}

} // namespace

void MoveItem(DirectoryStore &store, const QString &key, const QString &targetKey)
{
    if (key.isEmpty() || key == targetKey)
        return;
    store.setParentId(kindOfKey(key), keys::idOfKey(key), keys::idOfKey(targetKey));
}

void MoveItems(DirectoryStore &store, const QStringList &keys, const QString &targetKey)
{
    QList<int> members;
    QList<int> groups;
    for (const QString &key : keys) {
        if (key.isEmpty() || key == targetKey)
            continue;
        (keys::isMemberKey(key) ? members : groups).append(keys::idOfKey(key));
    }
    if (members.isEmpty() && groups.isEmpty())
        return;
    const int targetId = keys::idOfKey(targetKey);
    DirectoryStore::Transaction transaction(store);
    store.setParentIds(RowKind::Member, members, targetId);
    store.setParentIds(RowKind::Group, groups, targetId);
    transaction.commit();
}

bool IsInsideGroup(const QString &groupKey, const QString &targetKey,
                   const std::function<QString(const QString &)> &parentKeyOf)
{
    if (groupKey == keys::RootGroupKey)
        return true;
    // Walk up from the target; a loop in the parents ends the walk.
    QSet<QString> seen;
    for (QString key = targetKey; !key.isEmpty() && !seen.contains(key); key = parentKeyOf(key)) {
        if (key == groupKey)
            return true;
        seen.insert(key);
    }
    return false;
}

} // namespace vorla
