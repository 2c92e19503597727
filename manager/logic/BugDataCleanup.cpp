#include "manager/logic/BugDataCleanup.h"

#include "common/core/DirectoryStore.h"
#include "common/core/Keys.h"

#include <optional>
#include <vector>

namespace vorla {

namespace {

enum class Reach : unsigned char { Unknown, Walking, Root, Lost };

// Pending window messages run once per this many records.
constexpr int RecordsPerMessageRun = 512;

} // namespace

bool CheckParentChain(const ParentMap &parentOf, int groupId)
{
    QSet<int> seen;
    int id = groupId;
    while (id != keys::RootGroupID) {
        const auto parent = parentOf.constFind(id);
        if (parent == parentOf.constEnd() || seen.contains(id))
            return false;
        seen.insert(id);
        id = parent.value();
    }
    return true;
}

QSet<int> unreachableGroups(const ParentMap &parentOf)
{
    QHash<int, Reach> reach;
    reach.reserve(parentOf.size());
    QSet<int> lost;
    std::vector<int> path;
    for (auto group = parentOf.constBegin(); group != parentOf.constEnd(); ++group) {
        if (reach.value(group.key(), Reach::Unknown) != Reach::Unknown)
            continue;
        // Climb until the chain meets the root, a group already decided, a
        // missing group, or itself (a loop); every group on the way shares
        // that outcome.
        path.clear();
        Reach outcome = Reach::Lost;
        int id = group.key();
        for (;;) {
            if (id == keys::RootGroupID) {
                outcome = Reach::Root;
                break;
            }
            const Reach known = reach.value(id, Reach::Unknown);
            if (known == Reach::Root || known == Reach::Lost) {
                outcome = known;
                break;
            }
            const auto parent = parentOf.constFind(id);
            if (known == Reach::Walking || parent == parentOf.constEnd()) {
                outcome = Reach::Lost;
                break;
            }
            reach.insert(id, Reach::Walking);
            path.push_back(id);
            id = parent.value();
        }
        for (const int walked : path) {
            reach.insert(walked, outcome);
            if (outcome == Reach::Lost)
                lost.insert(walked);
        }
    }
    return lost;
}

CleanupResult DeleteBugData(DirectoryStore &store, const std::function<void()> &letMessagesRun)
{
    // The write lock is taken before reading, so no other program changes
    // the parents between the walk and the deletes.
    std::optional<DirectoryStore::Transaction> transaction;
    if (!store.isReadOnly())
        transaction.emplace(store);
    const CleanupResult result = deleteBugDataWithin(store, letMessagesRun);
    if (transaction)
        transaction->commit();
    return result;
}

CleanupResult deleteBugDataWithin(DirectoryStore &store, const std::function<void()> &letMessagesRun,
                                  const AboutToRemove &aboutToRemove)
{
    CleanupResult result;
    int sinceMessages = 0;
    const auto step = [&]() {
        if (letMessagesRun && ++sinceMessages >= RecordsPerMessageRun) {
            sinceMessages = 0;
            letMessagesRun();
        }
    };

    // A damaged file would answer for rows that are not there (or hide
    // rows that are): nothing is judged, let alone deleted, on it.
    store.fullCheck();

    ParentMap parentOf;
    store.forEachParentLink(RowKind::Group, [&](int id, int parentId) { parentOf.insert(id, parentId); });
    const QSet<int> lostGroups = unreachableGroups(parentOf);

    QList<int> lostMembers;
    store.forEachParentLink(RowKind::Member, [&](int id, int parentId) {
        if (parentId != keys::RootGroupID && (!parentOf.contains(parentId) || lostGroups.contains(parentId)))
            lostMembers.append(id);
        step();
    });

    if (lostGroups.isEmpty() && lostMembers.isEmpty())
        return result;
    if (aboutToRemove)
        aboutToRemove(QList<int>(lostGroups.cbegin(), lostGroups.cend()), lostMembers);
    for (const int id : lostGroups) {
        if (store.deleteGroup(id))
            ++result.groupsRemoved;
        step();
    }
    // One statement for all of them: a statement a member would look each
    // one up again, and a tenth of a million members spreads over nearly
    // every page of the table.
    result.membersRemoved = store.deleteMembers(lostMembers);
    return result;
}

} // namespace vorla
