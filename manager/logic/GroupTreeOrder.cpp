#include "manager/logic/GroupTreeOrder.h"

#include <QHash>
#include <QSet>

#include <utility>

namespace vorla {

QList<GroupOutline> groupTreeOrder(const QList<GroupOutline> &groups, int startId)
{
    QHash<int, QList<const GroupOutline *>> children;
    children.reserve(groups.size());
    for (const GroupOutline &group : groups)
        children[group.parentId].append(&group);

    QList<GroupOutline> order;
    order.reserve(groups.size());
    QSet<int> visited;
    visited.reserve(groups.size() + 1);
    visited.insert(startId);
    // Each level of the walk: the children of one group and how far along them it is.
    QList<std::pair<const QList<const GroupOutline *> *, qsizetype>> stack;
    const auto descend = [&](int id) {
        const auto found = children.constFind(id);
        if (found != children.constEnd())
            stack.append({&found.value(), 0});
    };
    descend(startId);
    while (!stack.isEmpty()) {
        auto &[siblings, next] = stack.last();
        if (next == siblings->size()) {
            stack.removeLast();
            continue;
        }
        const GroupOutline &group = *siblings->at(next++);
        const qsizetype visitedBefore = visited.size();
        visited.insert(group.id);
        if (visited.size() == visitedBefore)
            continue;
        order.append(group);
        descend(group.id);
    }
    return order;
}

} // namespace vorla
