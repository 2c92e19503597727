#include "manager/logic/MainLayout.h"

namespace vorla {

namespace {

constexpr int ListGap = 100;
constexpr int LabelGap = 20;

} // namespace

MainLayout computeMainLayout(int windowWidth, int clientHeight, int labelHeight)
{
    MainLayout layout;
    layout.treeWidth = windowWidth / 5 * 2;
    // The client height already leaves out the caption, the menu bar and the
    // borders, whatever the window manager and style make them, so the tree
    // takes all of it but the label and its gap.
    layout.treeHeight = clientHeight - (LabelGap + labelHeight);
    layout.listLeft = layout.treeWidth + ListGap;
    layout.listWidth = windowWidth - layout.treeWidth - 2 * ListGap;
    layout.listHeight = layout.treeHeight;
    layout.labelLeft = 0;
    layout.labelTop = layout.treeHeight + LabelGap;
    layout.labelWidth = windowWidth - ListGap;
    return layout;
}

WindowPlace placeMainWindow(int screenWidth, int screenHeight, int windowWidth, int windowHeight)
{
    // Integer division truncates toward zero, as the placing rule drops the
    // fraction also for negative differences.
    return WindowPlace{(screenWidth - windowWidth) / 2, (screenHeight - windowHeight) / 3};
}

} // namespace vorla
