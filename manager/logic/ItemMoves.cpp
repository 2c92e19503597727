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

namespace {

struct MovedItems {
    QList<int> members;
    QList<int> groups;
};

MovedItems movedItems(const QStringList &keys, const QString &targetKey)
{
    MovedItems moved;
    for (const QString &key : keys) {
        if (key.isEmpty() || key == targetKey)
            continue;
        (keys::isMemberKey(key) ? moved.members : moved.groups).append(keys::idOfKey(key));
    }
    return moved;
}

} // namespace

void moveItemsWithin(DirectoryStore &store, const QStringList &keys, const QString &targetKey)
{
    const MovedItems moved = movedItems(keys, targetKey);
    const int targetId = keys::idOfKey(targetKey);
    store.setParentIds(RowKind::Member, moved.members, targetId);
    store.setParentIds(RowKind::Group, moved.groups, targetId);
}

void MoveItems(DirectoryStore &store, const QStringList &keys, const QString &targetKey)
{
    const MovedItems moved = movedItems(keys, targetKey);
    if (moved.members.isEmpty() && moved.groups.isEmpty())
        return;
    DirectoryStore::Transaction transaction(store);
    moveItemsWithin(store, keys, targetKey);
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
