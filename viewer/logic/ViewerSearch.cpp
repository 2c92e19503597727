#include "viewer/logic/ViewerSearch.h"

#include "common/core/DirectoryStore.h"
#include "common/core/Keys.h"

namespace phone {

QList<MemberSearchHit> searchMembersForViewer(DirectoryStore &store, const QString &key, MemberSearchKind kind)
{
    const QList<MemberSearchHit> hits = store.searchMembers(kind, key);
    QList<MemberSearchHit> ordered;
    ordered.reserve(hits.size());
    for (const MemberSearchHit &hit : hits) {
        if (hit.parentId == keys::RootGroupID) {
            ordered.append(hit);
            ordered.last().groupName.clear();
        }
    }
    for (const MemberSearchHit &hit : hits)
        if (hit.parentId != keys::RootGroupID)
            ordered.append(hit);
    return ordered;
}

ViewerSearchPages::ViewerSearchPages(const QString &key, MemberSearchKind kind)
    : m_pages(kind, key, RootMembersPlace::First)
{}

QList<MemberSearchHit> ViewerSearchPages::next(DirectoryStore &store, int rows)
{
    QList<MemberSearchHit> hits = m_pages.next(store, rows);
    for (MemberSearchHit &hit : hits)
        if (hit.parentId == keys::RootGroupID)
            hit.groupName.clear();
    return hits;
}

} // namespace phone
