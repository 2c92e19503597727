#pragma once

#include <QtGlobal>

namespace phone {

class MenuCanvas;
class frmMenu;
struct MenuRowControls;

// The menu windows as assistive technologies (a screen reader through
// AT-SPI) see them: the canvas a menu named for its group, each painted row
// a menu item (or a separator) named as it reads, with its memo's age as
// the description, the marked row selected and focused, rows scrolled out
// of view not showing, and a click action on each row and scroll marker
// that does what a click does. The texts come from the rows the window
// paints.

// Makes the viewer's own interfaces answer for its canvases and markers;
// once is enough, later calls do nothing.
void installMenuAccessibility();

// Tells assistive technologies that the row is now the marked one.
void announceMarkedRow(MenuCanvas &canvas, qsizetype row);

} // namespace phone
