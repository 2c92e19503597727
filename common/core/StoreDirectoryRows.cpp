// The operations of DirectoryStore on the whole directory: its counts, every
// row's parent, a group deleted with everything below it (the rows of a copy
// are in StoreCopy.cpp, a server role's grants in StoreServerRoles.cpp).
#include "common/core/DirectoryStore.h"

#include "common/core/Keys.h"
#include "common/core/Schema.h"

namespace {

using schema::columnsOf;
using schema::tableOf;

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

int DirectoryStore::countRows(RowKind kind)
{
    QSqlQuery &query = run(QStringLiteral("SELECT COUNT(*) FROM %1").arg(tableOf(kind)));
    const int count = query.next() ? query.value(0).toInt() : 0;
    query.finish();
    return count;
}

void DirectoryStore::forEachParentLink(RowKind kind, const std::function<void(int id, int parentId)> &visit)
{
    QSqlQuery &query = run(QStringLiteral("SELECT ID, ParentID FROM %1").arg(tableOf(kind)));
    while (query.next())
        visit(query.value(0).toInt(), query.value(1).toInt());
    query.finish();
}

void DirectoryStore::deleteGroupContents(int id)
{
    // Members first, while the groups that hold them can still be found.
    run(GroupsBelow
            + QStringLiteral(
                "DELETE FROM tblMember WHERE ParentID IN (SELECT CAST(? AS INTEGER) UNION ALL SELECT ID FROM below)"),
        {id, id, id, id})
        .finish();
    run(GroupsBelow + QStringLiteral("DELETE FROM tblGroup WHERE ID IN (SELECT ID FROM below)"), {id, id, id}).finish();
}

bool DirectoryStore::deleteGroupWithContents(int id)
{
    if (id == keys::RootGroupID)
        return false;
    Transaction transaction(*this);
    deleteGroupContents(id);
    const bool found = deleteGroup(id);
    transaction.commit();
    return found;
}
