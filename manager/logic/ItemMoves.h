#pragma once

#include <QString>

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

// Whether a group must not be dropped on the target: the root itself, the
// group itself, or any group in its subtree. parentKeyOf gives the key of a
// group's parent ("0G" under the root, empty at the top or when unknown).
bool IsInsideGroup(const QString &groupKey, const QString &targetKey,
                   const std::function<QString(const QString &)> &parentKeyOf);

} // namespace vorla
