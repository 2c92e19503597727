#include "manager/logic/GroupDeletion.h"

#include "common/core/DirectoryStore.h"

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

} // namespace vorla
