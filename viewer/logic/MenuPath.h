#pragma once

#include <QList>

#include <optional>

class DirectoryStore;

namespace phone {

// The groups a user points through, from the root window down, to reach the
// group groupId: its ancestors below the root, top first, then the group
// itself; empty for the root. Nothing when the root cannot reach the group
// (a missing parent or a loop) or when it lies deeper than maximumDepth
// windows below the root window.
std::optional<QList<int>> menuPathTo(DirectoryStore &store, int groupId, int maximumDepth);

} // namespace phone
