#pragma once

// How a read row's fields become records, written once for both ways the
// store reads rows: through the Qt SQL driver (StoreRows.cpp) and straight
// from SQLite (StoreMenuRows.cpp), so the two give the same records. A Row
// reads one field of the current row:
//   number(column)  a number as QVariant::toInt takes it
//   id(column)      an ID as the driver hands it over (through qlonglong)
//   text(column)    NULL as a null text, stored empty text as an empty one
//                   that is not null
//   hasText(column) whether the field reads as text that is not empty
//   readMemoDate(column, member) the memo's date by its parts when it is
//                   stored in the programs' own format, else as stored
// The templates are inlined into each read loop, so the bare SQLite reads
// stay as fast as written out by hand.
#include "common/core/Records.h"

namespace store_rows {

// A group selected as "ID, ParentID, PersonalID, Name, PhoneNumber,
// FaxNumber, SortNumber, MemberSort".
template <typename Row>
GroupRecord groupOf(const Row &row)
{
    GroupRecord group;
    group.id = row.number(0);
    group.parentId = row.number(1);
    group.personalId = row.text(2);
    group.name = row.text(3);
    group.phoneNumber = row.text(4);
    group.faxNumber = row.text(5);
    group.sortNumber = row.number(6);
    group.memberSort = row.number(7);
    return group;
}

// A member selected as "ID, Name, PhoneNumber, Memo, DateWritingMemo".
template <typename Row>
MenuMemberRow menuMemberOf(const Row &row)
{
    MenuMemberRow member;
    member.id = row.id(0);
    member.name = row.text(1);
    member.phoneNumber = row.text(2);
    member.hasMemo = row.hasText(3);
    row.readMemoDate(4, &member);
    return member;
}

// A search hit selected as "GroupName, ID, Name, PhoneNumber, Memo,
// ParentID"; a root member's group is named by the caller.
template <typename Row>
MemberSearchHit searchHitOf(const Row &row)
{
    MemberSearchHit hit;
    hit.groupName = row.text(0);
    hit.id = row.id(1);
    hit.name = row.text(2);
    hit.phoneNumber = row.text(3);
    hit.memo = row.text(4);
    hit.parentId = row.id(5);
    return hit;
}

} // namespace store_rows
