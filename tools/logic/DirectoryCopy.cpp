#include "tools/logic/DirectoryCopy.h"

#include "common/core/DirectoryStore.h"

namespace kobaru {

CopyCounts copyDirectory(DirectoryStore &source, const QString &to, const QString &viewerRole)
{
    // A damaged file would be copied as far as it reads, and the copy look
    // sound: it is refused first (a server checks nothing here).
    source.quickCheck();
    const DirectoryStore::ReadSnapshot snapshot(source);
    const qint64 groupsHandedOut = source.lastIdHandedOut(RowKind::Group);
    const qint64 membersHandedOut = source.lastIdHandedOut(RowKind::Member);
    CopyCounts counts;
    DirectoryStore::create(to, [&](DirectoryStore &target) {
        counts.groups = target.copyRowsFrom(source, RowKind::Group);
        counts.members = target.copyRowsFrom(source, RowKind::Member);
        target.handOutIdsAfter(RowKind::Group, groupsHandedOut);
        target.handOutIdsAfter(RowKind::Member, membersHandedOut);
        if (!viewerRole.isEmpty())
            target.grantViewerRole(viewerRole);
    });
    return counts;
}

} // namespace kobaru
