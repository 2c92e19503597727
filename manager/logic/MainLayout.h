#pragma once

namespace vorla {

// Where the main window puts its tree, list and file label for a window of
// the given outer width and client height (the height below the menu bar
// that the toolkit reports); everything in twips. The tree and the list keep
// their top at 0, the tree its left at 0; the label ends at the client
// area's bottom.
struct MainLayout {
    int treeWidth = 0;
    int treeHeight = 0;
    int listLeft = 0;
    int listWidth = 0;
    int listHeight = 0;
    int labelLeft = 0;
    int labelTop = 0;
    int labelWidth = 0;
};

MainLayout computeMainLayout(int windowWidth, int clientHeight, int labelHeight);

// Top-left corner of a window placed centred across the screen and a third
// of the free height from the top; negative on a screen smaller than the window.
struct WindowPlace {
    int left = 0;
    int top = 0;
};

WindowPlace placeMainWindow(int screenWidth, int screenHeight, int windowWidth, int windowHeight);

} // namespace vorla
