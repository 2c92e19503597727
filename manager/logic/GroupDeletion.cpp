#include "manager/logic/GroupDeletion.h"

#include "common/core/DirectoryStore.h"
#include "common/core/Keys.h"

namespace vorla {

namespace {

// The IDs of every group below the bound group, at any depth, the group
// itself left out. UNION (not UNION ALL) drops IDs already collected, which
// ends the recursion on a ParentID loop.
const QString GroupsBelow = QStringLiteral(
    "WITH RECURSIVE below(ID) AS ("
    " SELECT ID FROM tblGroup WHERE ParentID = ? AND ID <> ?"
    " UNION"
    " SELECT tblGroup.ID FROM tblGroup JOIN below ON tblGroup.ParentID = below.ID WHERE tblGroup.ID <> ?"
    ") ");

} // namespace

void DeleteChildData(DirectoryStore &store, int id)
{
    // Members first, while the groups that hold them can still be found.
    store.run(GroupsBelow
                  + QStringLiteral("DELETE FROM tblMember WHERE ParentID IN (SELECT CAST(? AS INTEGER) UNION ALL SELECT ID FROM below)"),
              {id, id, id, id})
        .finish();
    store.run(GroupsBelow + QStringLiteral("DELETE FROM tblGroup WHERE ID IN (SELECT ID FROM below)"), {id, id, id})
        .finish();
}

bool deleteGroupWithContents(DirectoryStore &store, int id)
{
    if (id == keys::RootGroupID)
        return false;
    DirectoryStore::Transaction transaction(store);
    DeleteChildData(store, id);
    const bool found = store.deleteGroup(id);
    transaction.commit();
    return found;
}

bool deleteMemberRecord(DirectoryStore &store, int id)
{
    DirectoryStore::Transaction transaction(store);
    const bool found = store.deleteMember(id);
    transaction.commit();
    return found;
}

} // namespace vorla
