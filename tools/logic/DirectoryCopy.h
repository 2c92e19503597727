#pragma once

#include <QString>

class DirectoryStore;

namespace kobaru {

struct CopyCounts {
    int groups = 0;
    int members = 0;
};

// Copies the whole directory of source (a file or a server, best opened
// read-only) to a new one at the location to: every row with its ID, sort
// number and every field as stored. The target must
// not hold a directory yet (no file of that name; no tables in the server
// database); it is made and filled all at once or not at all. Afterwards its
// IDs are handed out past both the highest ID copied and the highest one the
// source ever handed out, so no later row takes the ID of one deleted in
// the source. A damaged source file (SQLite's full integrity check), or a
// member whose memo passes MemoMaxLength, is refused before anything is
// written. On a server, only the target database's owner may copy into it; a
// viewerRole is granted as DirectoryStore::grantViewerRole grants, in the
// same transaction. Throws DatabaseError.
CopyCounts copyDirectory(DirectoryStore &source, const QString &to, const QString &viewerRole = QString());

} // namespace kobaru
