#pragma once

namespace phone {

class frmFind;

// The search window as assistive technologies see it: its four shown lists
// read as one table, a row a hit and a column a list, the columns named by
// their headings (the memo mark's, which has none, 「ﾒﾓ」).

// Once is enough; later calls do nothing.
void installFindAccessibility();

// Once the window is built: its memo mark's list answers as the table.
void serveSearchTable(frmFind &find);

// Tells assistive technologies of the cell that has the keyboard, after the
// lists' own word of it.
void announceCurrentHit(frmFind &find);

} // namespace phone
