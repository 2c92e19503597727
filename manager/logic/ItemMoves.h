#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class DirectoryStore;

namespace vorla {

// Moving groups and members by their keys (group key "12G", member key
// "12M"). Each throws DatabaseError when the store cannot be read or
// written.

// Makes the item a child of the target group: only its ParentID changes; it
// keeps its SortNumber. Nothing happens when key equals targetKey or the
// record no longer exists.
void MoveItem(DirectoryStore &store, const QString &key, const QString &targetKey);

// Makes every listed item a child of the target group, as MoveItem does, in
// one transaction of one statement for the members and one for the groups,
// however many they are: all move, or none when a statement fails. The
// target's own key, empty keys and vanished records are passed over; the
// caller has refused a group that would land inside itself (IsInsideGroup).
void MoveItems(DirectoryStore &store, const QStringList &keys, const QString &targetKey);
// MoveItems within the caller's transaction.
void moveItemsWithin(DirectoryStore &store, const QStringList &keys, const QString &targetKey);

// Whether a group must not be dropped on the target: the root itself, the
// group itself, or any group in its subtree. parentKeyOf gives the key of a
// group's parent ("0G" under the root, empty at the top or when unknown).
bool IsInsideGroup(const QString &groupKey, const QString &targetKey,
                   const std::function<QString(const QString &)> &parentKeyOf);

} // namespace vorla
