#pragma once

#include "common/core/Records.h"

#include <QString>

#include <functional>

class DirectoryStore;

namespace vorla {

// The records that the imports create. A name is cut to 30 code page 932
// bytes (never inside a two-byte character) and the cut name is left in the
// caller's text, since the caller shows it in the tree. A new record goes to
// the end of its siblings.
inline constexpr int ImportedNameBytes = 30;

// Told of a record that could not be made, as it fails and before the
// import goes on: its kind and its name as it would have been stored (less
// any NUL). The window shows its box for it. A name or number holding a NUL
// is such a record, on a file and on a server alike.
using RecordFailed = std::function<void(RowKind kind, const QString &name)>;

// The new group's ID, or 0 after failed was told.
int CreateNewGroup(DirectoryStore &store, QString &strName, int lngParentID, const RecordFailed &failed = {});

// The new member's ID, or 0 after failed was told. The number is stored
// whole and taken before the name is cut, so one text may be passed for
// both.
int CreateNewMember(DirectoryStore &store, QString &strName, const QString &strNumber, int lngParentID,
                    const RecordFailed &failed = {});

// A group named name added last under parentId, with empty texts: the
// imports' new group, name already cut as importedName cuts it.
int addEmptyGroup(DirectoryStore &store, const QString &name, int parentId);

// A name as the new records store it, for a caller whose store could not
// even be opened and that reports the record it would have made.
QString importedName(const QString &name);

} // namespace vorla
