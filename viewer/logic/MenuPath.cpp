#include "viewer/logic/MenuPath.h"

#include "common/core/DirectoryStore.h"
#include "common/core/Keys.h"

#include <algorithm>

namespace phone {

std::optional<QList<int>> menuPathTo(DirectoryStore &store, int groupId, int maximumDepth)
{
    QList<int> path;
    for (int id = groupId; id != keys::RootGroupID;) {
        // A chain longer than the windows can show is refused before it can
        // turn out to be a loop.
        if (path.size() >= maximumDepth)
            return std::nullopt;
        const std::optional<GroupRecord> group = store.findGroup(id);
        if (!group)
            return std::nullopt;
        path.append(id);
        id = group->parentId;
    }
    std::reverse(path.begin(), path.end());
    return path;
}

} // namespace phone
