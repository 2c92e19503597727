#pragma once

#include <QList>
#include <QStringList>

class DirectoryStore;

namespace vorla {

// Deleting groups and members from the directory. A group goes with
// everything below it. Each call is one transaction: when any statement
// fails (a locked file), nothing of that group or member is deleted.

// Deletes every member of group id and every group below it at any depth,
// with their members; the group id itself stays. The caller holds the
// transaction. A ParentID loop among the groups below cannot make it run
// forever: each group is collected once.
void DeleteChildData(DirectoryStore &store, int id);

// Deletes group id with everything below it. False when the group's own
// record was no longer there (everything below it is deleted all the same).
// The root group has no record and is never deleted.
bool deleteGroupWithContents(DirectoryStore &store, int id);

// Deletes one member; false when its record was no longer there.
bool deleteMemberRecord(DirectoryStore &store, int id);

// Deletes the listed items (member keys "12M", and group keys "12G" with
// everything below each group) in one transaction: all of them, or none
// when a statement fails. The root group's key and records no longer there
// are passed over.
void deleteItems(DirectoryStore &store, const QStringList &keys);
// deleteItems within the caller's transaction.
void deleteItemsWithin(DirectoryStore &store, const QStringList &keys);

// The IDs the keys name, as deleteItems reads them: members, and groups
// other than the root.
struct NamedItems {
    QList<int> members;
    QList<int> groups;
    bool isEmpty() const { return members.isEmpty() && groups.isEmpty(); }
};
NamedItems namedItems(const QStringList &keys);

} // namespace vorla
