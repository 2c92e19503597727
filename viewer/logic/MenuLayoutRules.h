#pragma once

#include <QString>

#include <limits>

namespace phone {

// The sizing and placing rules of the menu windows, in twips, free of any
// window so that they can be checked on a fixed screen.
namespace menu {

inline constexpr int RowHeight = 225;
inline constexpr int LineHeight = 225;    // the TEL and FAX lines
inline constexpr int NameLeft = 300;
inline constexpr int ArrowRoom = 300; // right of the numbers, for the submenu arrow
inline constexpr int MinimumWidth = 1500;
inline constexpr int WidestNumberBytes = 15;
inline constexpr int MinimumHeight = 350;
inline constexpr int SeparatorOffset = RowHeight / 2;
inline constexpr int SubmenuOverlap = 100;
inline constexpr int SubmenuDrop = 50;
inline constexpr int BottomMargin = 500; // kept free above the screen's bottom edge

// How wide a row's texts are, in code page 932 bytes.
struct ItemSize {
    int nameBytes = 0;
    int numberBytes = 0;
};

ItemSize widerOf(ItemSize a, ItemSize b);

// The group's telephone and fax lines at the top of a submenu window.
struct PhoneLines {
    QString phoneText;
    QString faxText;
    bool phoneVisible = false;
    bool faxVisible = false;
    int phoneTop = 0;
    int phoneHeight = 0;
    int faxTop = 0;
    int faxHeight = 0;
    ItemSize size;

    int visibleCount() const { return int(phoneVisible) + int(faxVisible); }
    // Where the first row starts.
    int rowsTop() const { return faxTop + faxHeight; }
};

PhoneLines phoneLinesFor(bool root, const QString &phone, const QString &fax);

// The name and number columns of a window filled with these rows: the TEL and
// FAX lines count only when there are no member rows; numbers count as at
// most 15 bytes.
ItemSize columnBytes(ItemSize phoneLines, qsizetype memberRows, ItemSize members, qsizetype groupRows, ItemSize groups);

struct Columns {
    int nameLeft = NameLeft;
    int nameWidth = 0;
    int numberLeft = 0;
    int numberWidth = 0;
    int parentLeft = 0;
    int windowWidth = 0;
    bool cut = false; // the width limit took room from the texts
};

// widthLimit is the widest the window may be: a name (then a number) that
// would make it wider gets only the room that is left, and is cut on screen.
Columns columnsFor(int nameBytes, int numberBytes, int widthLimit = std::numeric_limits<int>::max());

// The height past which a window's rows scroll between markers: for a
// submenu the screen's height less 1000 twips; for the root window, whose top
// is the bar's bottom edge, the room from there to 500 twips above the
// screen's bottom edge, so that it never has to move up over the bar.
int heightLimitFor(bool root, int top, int screenHeight);

// The side of the bar the root window opens on, and the height past which its
// rows scroll there. Below the bar (top: the bar's bottom edge) while its
// whole height fits in the room there; otherwise above the bar, its bottom at
// the bar's top edge, when the room above (roomAbove: from the screen's top
// edge to the bar's) is larger, else below all the same.
struct RootPlace {
    bool aboveBar = false;
    int heightLimit = 0;
};

RootPlace rootPlaceFor(int top, int roomAbove, int screenHeight, int wholeHeight);

// The window's height, and for a window taller than heightLimit the places
// of the two scroll markers. Rows are laid out from firstRowTop, one
// RowHeight each.
struct Height {
    int height = 0;
    bool markers = false;
    int upperMarkerTop = 0;
    int lowerMarkerTop = 0;
};

Height heightFor(bool root, int visibleLines, int firstRowTop, qsizetype rowCount, int heightLimit);

// A submenu whose bottom would come within 500 twips of the screen's bottom
// edge moves up.
int clampedTop(int top, int height, int screenHeight);

// Which way a window's submenus open: its parent's way (right for the root),
// turned left at the screen's right edge and right again at its left edge.
// left is measured from the screen's left edge.
bool showSideFor(bool inherited, int left, int width, int screenWidth);

// The left edge of a window moved only as far as needed to lie on the
// screen; a window wider than the screen starts at its left edge.
int keptOnScreen(int left, int width, int screenWidth);

// The main bar near the screen's top-left corner, a twelfth of the free room
// away from it; a screen smaller than the bar keeps the bar at its corner.
int mainBarOffset(int screenLength, int windowLength);

} // namespace menu

} // namespace phone
