#include "manager/logic/SortNumbers.h"

#include "common/core/DirectoryStore.h"
#include "common/core/Schema.h"

namespace vorla {

int nextSortNumber(DirectoryStore &store, RowKind kind, int parentId)
{
    const int siblings = kind == RowKind::Group ? store.countGroupsUnder(parentId) : store.countMembersUnder(parentId);
    return siblings + 1;
}

std::optional<RowKind> sortedKindOfTable(const QString &table)
{
    if (table == schema::MemberTable)
        return RowKind::Member;
    if (table == schema::GroupTable)
        return RowKind::Group;
    return std::nullopt;
}

QList<SortEntry> sortEntriesUnder(DirectoryStore &store, RowKind kind, int parentId)
{
    QList<SortEntry> entries;
    if (kind == RowKind::Group) {
        for (const GroupRecord &group : store.groupsUnder(parentId))
            entries.append({group.name, group.id});
    } else {
        for (const MemberRecord &member : store.membersUnder(parentId))
            entries.append({member.name, member.id});
    }
    return entries;
}

bool renumberRows(DirectoryStore &store, RowKind kind, int parentId, const QList<int> &ids)
{
    // One transaction: a long list is renumbered with one write to disk, not
    // one per row.
    DirectoryStore::Transaction transaction(store);
    const bool complete = renumberRowsWithin(store, kind, parentId, ids);
    transaction.commit();
    return complete;
}

bool renumberRowsWithin(DirectoryStore &store, RowKind kind, int parentId, const QList<int> &ids)
{
    for (qsizetype position = 0; position < ids.size(); ++position)
        if (!store.setSortNumberUnder(kind, ids.at(position), parentId, int(position)))
            return false;
    return true;
}

} // namespace vorla
