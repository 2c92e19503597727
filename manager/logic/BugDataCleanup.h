#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>

class DirectoryStore;

namespace vorla {

// Mis-registered data: groups whose chain of ParentIDs does not end at the
// root (it meets a missing group, or loops), and members whose ParentID is
// neither 0 nor a group that is left.
struct CleanupResult {
    int groupsRemoved = 0;
    int membersRemoved = 0;
};

// Group ID to ParentID of every group.
using ParentMap = QHash<int, int>;

// Does the chain of parents starting at groupId end at the root? A chain
// that loops never does.
bool CheckParentChain(const ParentMap &parentOf, int groupId);

// The groups whose chain does not reach the root, each chain walked once.
QSet<int> unreachableGroups(const ParentMap &parentOf);

// Removes the mis-registered data in one transaction: either all of it goes
// or, on a failure (DatabaseError), nothing does. A file that fails SQLite's
// full integrity check is refused first (DatabaseError of kind Damaged).
CleanupResult DeleteBugData(DirectoryStore &store, const std::function<void()> &letMessagesRun = {});

// Told the rows the cleanup is about to remove, before it removes any.
using AboutToRemove = std::function<void(const QList<int> &groups, const QList<int> &members)>;
// DeleteBugData within the caller's transaction.
CleanupResult deleteBugDataWithin(DirectoryStore &store, const std::function<void()> &letMessagesRun = {},
                                  const AboutToRemove &aboutToRemove = {});

} // namespace vorla
