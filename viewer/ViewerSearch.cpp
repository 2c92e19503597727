#include "ViewerSearch.h"

#include "DirectoryStore.h"
#include "Keys.h"

QList<MemberSearchHit> searchMembersForViewer(DirectoryStore &store, const QString &key)
{
    const QList<MemberSearchHit> hits = store.searchMembers(key);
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
