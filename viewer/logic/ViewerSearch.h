#pragma once

#include "common/core/Records.h"

#include <QList>
#include <QString>

class DirectoryStore;

namespace phone {

// The viewer lists the root group's members first, without a group name,
// then the members of real groups.
QList<MemberSearchHit> searchMembersForViewer(DirectoryStore &store, const QString &key,
                                              MemberSearchKind kind = MemberSearchKind::ByName);

} // namespace phone
