#include "tools/logic/DirectoryCopy.h"

#include "common/core/DirectoryStore.h"
#include "common/core/MemoText.h"

namespace kobaru {

CopyCounts copyDirectory(DirectoryStore &source, const QString &to, const QString &viewerRole)
{
    // A damaged file would be copied as far as it reads, and the copy look
    // sound: it is refused first (a server checks nothing here).
    source.fullCheck();
    const DirectoryStore::ReadSnapshot snapshot(source);
    // A memo no program would write (another tool's) is refused before the
    // target is made, naming its member: a server's table would refuse it
    // in the middle of the copy.
    if (const std::optional<MemberRecord> member = source.firstMemberWithMemoOver(MemoMaxLength))
        throw DatabaseError(DatabaseError::Kind::Failed,
                            QStringLiteral(
                                "the memo of member %1 (%2) is longer than %3 characters; nothing was copied")
                                .arg(member->id)
                                .arg(member->name)
                                .arg(MemoMaxLength));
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
