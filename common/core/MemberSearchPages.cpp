#include "common/core/MemberSearchPages.h"

#include "common/core/DirectoryStore.h"

#include <limits>
#include <utility>

MemberSearchPages::MemberSearchPages(MemberSearchKind kind, QString key, RootMembersPlace root)
    : m_kind(kind),
      m_key(std::move(key)),
      m_root(root),
      m_part(root == RootMembersPlace::First ? Part::Root : Part::Groups),
      m_afterId(std::numeric_limits<int>::min())
{}

QList<MemberSearchHit> MemberSearchPages::next(DirectoryStore &store, int rows)
{
    QList<MemberSearchHit> hits;
    while (m_part != Part::Done && hits.size() < rows) {
        if (m_part == Part::Root)
            readRoot(store, rows, hits);
        else
            readGroups(store, rows, hits);
    }
    return hits;
}

void MemberSearchPages::readGroups(DirectoryStore &store, int rows, QList<MemberSearchHit> &hits)
{
    const int wanted = rows - int(hits.size());
    const QList<MemberSearchHit> page = store.searchGroupMembersPage(m_kind, m_key, m_afterId, wanted);
    hits.append(page);
    if (!page.isEmpty())
        m_afterId = page.last().id;
    if (page.size() < wanted)
        m_part = afterGroups();
}

void MemberSearchPages::readRoot(DirectoryStore &store, int rows, QList<MemberSearchHit> &hits)
{
    const int wanted = rows - int(hits.size());
    const QList<MemberSearchHit> page = store.searchRootMembersPage(m_kind, m_key, m_rootListed, wanted);
    hits.append(page);
    m_rootListed += int(page.size());
    if (page.size() < wanted)
        m_part = afterRoot();
}

MemberSearchPages::Part MemberSearchPages::afterRoot() const
{
    return m_root == RootMembersPlace::First ? Part::Groups : Part::Done;
}

MemberSearchPages::Part MemberSearchPages::afterGroups() const
{
    return m_root == RootMembersPlace::Last ? Part::Root : Part::Done;
}
