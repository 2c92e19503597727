#pragma once

#include "common/core/MemberSearchPages.h"
#include "common/core/Records.h"

#include <QList>
#include <QString>

class DirectoryStore;

namespace phone {

// The viewer lists the root group's members first, without a group name,
// then the members of real groups.
QList<MemberSearchHit> searchMembersForViewer(DirectoryStore &store, const QString &key,
                                              MemberSearchKind kind = MemberSearchKind::ByName);

// The same hits a page at a time, as the search window lists them.
class ViewerSearchPages {
public:
    explicit ViewerSearchPages(const QString &key, MemberSearchKind kind = MemberSearchKind::ByName);

    QList<MemberSearchHit> next(DirectoryStore &store, int rows = MemberSearchPages::PageRows);
    bool finished() const { return m_pages.finished(); }

private:
    MemberSearchPages m_pages;
};

} // namespace phone
