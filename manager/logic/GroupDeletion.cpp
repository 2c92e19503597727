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

void deleteItems(DirectoryStore &store, const QStringList &keys)
{
    QList<int> members;
    QList<int> groups;
    for (const QString &key : keys) {
        if (keys::isMemberKey(key))
            members.append(keys::idOfKey(key));
        else if (keys::isGroupKey(key) && keys::idOfKey(key) != keys::RootGroupID)
            groups.append(keys::idOfKey(key));
    }
    if (members.isEmpty() && groups.isEmpty())
        return;
    DirectoryStore::Transaction transaction(store);
    store.deleteMembers(members);
    for (const int id : std::as_const(groups)) {
        store.deleteGroupContents(id);
        store.deleteGroup(id);
    }
    transaction.commit();
}

} // namespace vorla
