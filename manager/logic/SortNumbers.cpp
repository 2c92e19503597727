#include "manager/logic/SortNumbers.h"

#include "common/core/DirectoryStore.h"

namespace vorla {

namespace {

std::optional<int> parentOf(DirectoryStore &store, RowKind kind, int id)
{
    if (kind == RowKind::Group) {
        if (const std::optional<GroupRecord> group = store.findGroup(id))
            return group->parentId;
    } else if (const std::optional<MemberRecord> member = store.findMember(id)) {
        return member->parentId;
    }
    return std::nullopt;
}

} // namespace

int nextSortNumber(DirectoryStore &store, RowKind kind, int parentId)
{
    const int siblings = kind == RowKind::Group ? store.countGroupsUnder(parentId) : store.countMembersUnder(parentId);
    return siblings + 1;
}

std::optional<RowKind> sortedKindOfTable(const QString &table)
{
    if (table == MemberTableName)
        return RowKind::Member;
    if (table == GroupTableName)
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
    for (qsizetype position = 0; position < ids.size(); ++position) {
        const int id = ids.at(position);
        if (parentOf(store, kind, id) != parentId) {
            transaction.commit();
            return false;
        }
        store.setSortNumber(kind, id, int(position));
    }
    transaction.commit();
    return true;
}

} // namespace vorla
