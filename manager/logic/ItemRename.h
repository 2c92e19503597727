#pragma once

#include <QString>

class DirectoryStore;

namespace vorla {

enum class RenameResult { Renamed, NotFound, Ignored };

// Renames a group or member by its key (group key "12G", member key "12M"):
// writes the name, exactly as typed, into the record's Name column. Ignored
// for an empty key, NotFound when no record has the key. Throws
// DatabaseError when the store cannot be read or written.
RenameResult RenameItem(DirectoryStore &store, const QString &name, const QString &key);

} // namespace vorla
