#pragma once

// The viewer's own database error box, shown when browsing or searching
// cannot read the directory.
void showViewerDatabaseError();
