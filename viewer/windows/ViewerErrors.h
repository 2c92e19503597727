#pragma once

class DatabaseError;

namespace phone {

// The viewer's own database error box, shown when browsing or searching
// cannot read the directory.
void showViewerDatabaseError();

// The same for a caught failure: a damaged file shows the box that says so
// (the manager's too) instead, as does a server location without Qt's
// PostgreSQL driver or a server that does not answer, and a login that may
// not read the directory the box that says that.
void showViewerDatabaseError(const DatabaseError &failure);

} // namespace phone
