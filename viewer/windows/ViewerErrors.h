#pragma once

namespace phone {

// The viewer's own database error box, shown when browsing or searching
// cannot read the directory.
void showViewerDatabaseError();

} // namespace phone
