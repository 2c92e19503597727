#pragma once

#include <QtGlobal>

class QAction;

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

// Tells them that the group row's window below opened or closed: the row's
// expanded state changed.
void announceRowOpened(MenuCanvas &canvas, qsizetype row);

// The rows that stand in view: [first, end).
struct RowsInView {
    qsizetype first = 0;
    qsizetype end = 0;
};
RowsInView rowsInView(const frmMenu &menu);
// After the rows moved: the rows that came into view or left it (they were
// before, in view) are told as shown or hidden, and the menu's shown rows
// as changed.
void announceRowsMoved(MenuCanvas &canvas, RowsInView before);

// The bar's spacer entry reads as a separator: a nameless, inactive entry
// a screen reader passes by, not an item with no name. Before the bar is
// first read.
void markBarSpacer(QAction &spacer);

} // namespace phone
