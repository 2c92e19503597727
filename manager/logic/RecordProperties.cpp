#include "manager/logic/RecordProperties.h"

#include "common/core/DirectoryStore.h"
#include "common/core/MemoText.h"
#include "manager/logic/SortNumbers.h"

#include <optional>

namespace vorla {

namespace {

// Qt binds a null string as NULL; the columns hold "" for an empty box.
QString nonNull(const QString &value)
{
    return value.isNull() ? QStringLiteral("") : value;
}

std::optional<QString> storedName(const QString &value, bool wasNull)
{
    if (wasNull && value.isEmpty())
        return std::nullopt;
    return nonNull(value);
}

} // namespace

int memberSortToStore(bool checked, int storedMemberSort)
{
    if (!checked)
        return 0;
    return storedMemberSort != 0 ? storedMemberSort : 1;
}

int addGroupFromProperties(DirectoryStore &store, const GroupProperties &group, const NewRecordPlace &place)
{
    GroupRecord record;
    record.parentId = place.parentId;
    record.personalId = group.personalId;
    record.name = group.name;
    record.phoneNumber = group.phoneNumber;
    record.faxNumber = group.faxNumber;
    record.sortNumber = nextSortNumber(store, RowKind::Group, place.countedParentId);
    record.memberSort = memberSortToStore(group.memberSortChecked, group.storedMemberSort);
    return store.addGroup(record);
}

bool updateGroupFromProperties(DirectoryStore &store, int id, const GroupProperties &group)
{
    GroupRecord record;
    record.id = id;
    record.personalId = group.personalId;
    record.name = group.name;
    record.phoneNumber = group.phoneNumber;
    record.faxNumber = group.faxNumber;
    record.memberSort = memberSortToStore(group.memberSortChecked, group.storedMemberSort);
    return store.updateGroup(record);
}

int addMemberFromProperties(DirectoryStore &store, const MemberProperties &member, const NewRecordPlace &place,
                            const QDateTime &now)
{
    MemberRecord record;
    record.parentId = place.parentId;
    record.personalId = member.personalId;
    record.name = member.name;
    record.lastName = nonNull(member.lastName);
    record.firstName = nonNull(member.firstName);
    record.phoneNumber = member.phoneNumber;
    record.memo = nonNull(memoForColumn(member.memo));
    if (member.memoChanged)
        record.dateWritingMemo = now;
    record.sortNumber = nextSortNumber(store, RowKind::Member, place.countedParentId);
    return store.addMember(record);
}

bool updateMemberFromProperties(DirectoryStore &store, int id, const MemberProperties &member,
                                const QDateTime &now)
{
    MemberRecord record;
    record.id = id;
    record.personalId = member.personalId;
    record.name = member.name;
    record.lastName = storedName(member.lastName, member.lastNameWasNull);
    record.firstName = storedName(member.firstName, member.firstNameWasNull);
    record.phoneNumber = member.phoneNumber;
    const bool found = store.updateMember(record);
    if (found && member.memoChanged)
        store.setMemo(id, memoForColumn(member.memo), now);
    return found;
}

MemberUpdate updateMemberCheckingMemo(DirectoryStore &store, int id, const MemberProperties &member,
                                      const MemoBaseline &baseline, const QDateTime &now, MemoBaseline &stored)
{
    // Locked to the end of the caller's transaction: a viewer's memo save,
    // which takes no writers' turn, cannot come between the check and the
    // write.
    const std::optional<MemberRecord> current = store.findMemberForUpdate(id);
    if (!current)
        return MemberUpdate::Gone;
    stored = MemoBaseline::of(*current);
    if (member.memoChanged && stored != baseline)
        return MemberUpdate::MemoChangedElsewhere;
    if (!updateMemberFromProperties(store, id, member, now))
        return MemberUpdate::Gone;
    // An unchanged memo was not written: the dialog still shows the memo of
    // its baseline, whatever another program wrote meanwhile.
    stored = member.memoChanged ? MemoBaseline::of(*store.findMember(id)) : baseline;
    return MemberUpdate::Stored;
}

} // namespace vorla
