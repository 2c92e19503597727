#pragma once

#include "common/core/MemoWrite.h"

#include <QDateTime>
#include <QString>

class DirectoryStore;

namespace vorla {

// The records that the properties dialog stores, made from the texts of its
// boxes. Each function writes within the caller's transaction.

// Where a new record goes: into the group parentId, after the records of its
// kind under countedParentId. The dialog creates in the group selected in the
// tree and counts in the group that its list shows.
struct NewRecordPlace {
    int parentId = 0;
    int countedParentId = 0;
};

struct GroupProperties {
    QString personalId;
    QString name;
    QString phoneNumber;
    QString faxNumber;
    // The hidden box "MemberSort", and the MemberSort that it was read from
    // (0 for a new group).
    bool memberSortChecked = false;
    int storedMemberSort = 0;
};

struct MemberProperties {
    QString personalId;
    QString name;
    // The hidden names, and whether they were null when read: a null name
    // left empty is written back as null.
    QString lastName;
    QString firstName;
    bool lastNameWasNull = false;
    bool firstNameWasNull = false;
    QString phoneNumber;
    // As the memo box holds it: lines separated by line feeds.
    QString memo;
    // The memo has changed since it was read or last stored.
    bool memoChanged = false;
};

// The MemberSort stored for the box: 0 unchecked; checked, the stored value
// when it is not 0, else 1.
int memberSortToStore(bool checked, int storedMemberSort);

// Adds the group at its place and returns its ID.
int addGroupFromProperties(DirectoryStore &store, const GroupProperties &group, const NewRecordPlace &place);

// Writes the fields into the group with that ID; its ParentID and SortNumber
// stay as stored. False when there is none (nothing is written then).
bool updateGroupFromProperties(DirectoryStore &store, int id, const GroupProperties &group);

// Adds the member at its place and returns its ID. The memo is stored even
// when empty; its date is now when the memo has changed, else none.
int addMemberFromProperties(DirectoryStore &store, const MemberProperties &member, const NewRecordPlace &place,
                            const QDateTime &now);

// Writes the fields into the member with that ID; its ParentID and SortNumber
// stay as stored, and the memo and its date (now) change only when the memo
// has changed, so that a memo the viewer wrote meanwhile is not overwritten
// with an older one. False when there is none (nothing is written then).
bool updateMemberFromProperties(DirectoryStore &store, int id, const MemberProperties &member, const QDateTime &now);

enum class MemberUpdate { Stored, Gone, MemoChangedElsewhere };

// As updateMemberFromProperties, but a changed memo is written only while the
// stored memo and its date are still the baseline the dialog read or last
// wrote; otherwise nothing is written, and stored receives what is there
// now. After a write, stored receives the memo as written (the baseline
// itself when the memo was not changed, and so not written).
MemberUpdate updateMemberCheckingMemo(DirectoryStore &store, int id, const MemberProperties &member,
                                      const MemoBaseline &baseline, const QDateTime &now, MemoBaseline &stored);

} // namespace vorla
