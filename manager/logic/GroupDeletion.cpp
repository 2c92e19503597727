#include "manager/logic/GroupDeletion.h"

#include "common/core/DirectoryStore.h"
#include "common/core/Keys.h"

namespace vorla {

void DeleteChildData(DirectoryStore &store, int id)
{
    store.deleteGroupContents(id);
}

bool deleteGroupWithContents(DirectoryStore &store, int id)
{
    return store.deleteGroupWithContents(id);
}

bool deleteMemberRecord(DirectoryStore &store, int id)
{
    DirectoryStore::Transaction transaction(store);
    const bool found = store.deleteMember(id);
    transaction.commit();
    return found;
}

NamedItems namedItems(const QStringList &keys)
{
    NamedItems items;
    for (const QString &key : keys) {
        if (keys::isMemberKey(key))
            items.members.append(keys::idOfKey(key));
        else if (keys::isGroupKey(key) && keys::idOfKey(key) != keys::RootGroupID)
            items.groups.append(keys::idOfKey(key));
    }
    return items;
}

void deleteItemsWithin(DirectoryStore &store, const QStringList &keys)
{
    const NamedItems items = namedItems(keys);
    store.deleteMembers(items.members);
    for (const int id : items.groups) {
        store.deleteGroupContents(id);
        store.deleteGroup(id);
    }
}

void deleteItems(DirectoryStore &store, const QStringList &keys)
{
    if (namedItems(keys).isEmpty())
        return;
    DirectoryStore::Transaction transaction(store);
    deleteItemsWithin(store, keys);
    transaction.commit();
}

} // namespace vorla
