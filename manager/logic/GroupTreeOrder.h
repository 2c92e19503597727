#pragma once

#include "common/core/Records.h"

#include <QList>

namespace vorla {

// The groups below group startId in the order in which the depth-first
// build of the tree adds them: each group's children in their order in
// groups (as DirectoryStore::groupOutlines orders them), every subtree
// before the next sibling. Groups whose chain of parents does not reach
// startId are left out; each group is visited once, so a ParentID loop (or a
// stored row with the root's ID 0) cannot make the walk run on.
QList<GroupOutline> groupTreeOrder(const QList<GroupOutline> &groups, int startId);

} // namespace vorla
