#include "viewer/logic/MenuLayoutRules.h"

#include "common/core/Cp932.h"

#include <algorithm>

namespace phone {

namespace menu {

ItemSize widerOf(ItemSize a, ItemSize b)
{
    return {std::max(a.nameBytes, b.nameBytes), std::max(a.numberBytes, b.numberBytes)};
}

PhoneLines phoneLinesFor(bool root, const QString &phone, const QString &fax)
{
    PhoneLines lines;
    lines.phoneTop = 0;
    lines.faxTop = 230;
    if (root) {
        lines.faxTop = 0;
        return lines;
    }
    lines.phoneText = QStringLiteral("   TEL:") + phone;
    lines.faxText = QStringLiteral("   FAX:") + fax;
    lines.size.nameBytes = std::max(cp932::byteLength(lines.phoneText), cp932::byteLength(lines.faxText));
    lines.phoneVisible = !phone.isEmpty();
    lines.phoneHeight = lines.phoneVisible ? LineHeight : 0;
    lines.faxTop = lines.phoneTop + lines.phoneHeight;
    lines.faxVisible = !fax.isEmpty();
    lines.faxHeight = lines.faxVisible ? LineHeight : 0;
    return lines;
}

ItemSize columnBytes(ItemSize phoneLines, qsizetype memberRows, ItemSize members, qsizetype groupRows, ItemSize groups)
{
    ItemSize size = memberRows > 0 ? members : phoneLines;
    int a = size.nameBytes;
    int b = size.numberBytes;
    if (groupRows > 0)
        size = groups;
    a = std::max(a, size.nameBytes);
    b = std::min(std::max(b, size.numberBytes), WidestNumberBytes);
    return {a, b};
}

Columns columnsFor(int nameBytes, int numberBytes, int widthLimit)
{
    // Counted wide: a name of a million bytes is 100 million twips.
    const qint64 room = std::max<qint64>(qint64(widthLimit) - NameLeft - ArrowRoom, 0);
    const qint64 wantedNumber = 100 * qint64(numberBytes) + 50;
    const qint64 wantedName = 100 * qint64(nameBytes) + 50;
    const qint64 number = std::min(wantedNumber, room);
    const qint64 name = std::min(wantedName, room - number);
    Columns columns;
    columns.cut = number < wantedNumber || name < wantedName;
    columns.nameWidth = int(name);
    columns.numberLeft = columns.nameLeft + columns.nameWidth;
    columns.numberWidth = int(number);
    columns.parentLeft = columns.numberLeft + columns.numberWidth;
    columns.windowWidth = std::max(columns.parentLeft + ArrowRoom, MinimumWidth);
    return columns;
}

int heightLimitFor(bool root, int top, int screenHeight)
{
    return root ? screenHeight - BottomMargin - top : screenHeight - 1000;
}

RootPlace rootPlaceFor(int top, int roomAbove, int screenHeight, int wholeHeight)
{
    const int roomBelow = heightLimitFor(true, top, screenHeight);
    if (wholeHeight <= roomBelow || roomAbove <= roomBelow)
        return {false, roomBelow};
    return {true, roomAbove};
}

Height heightFor(bool root, int visibleLines, int firstRowTop, qsizetype rowCount, int heightLimit)
{
    Height result;
    // The root has no phone lines and 100 twips of room below its rows.
    int height = root ? 100 : LineHeight * visibleLines + 80;
    for (qsizetype i = 0; i < rowCount; ++i) {
        height += RowHeight;
        if (height > heightLimit) {
            height = height - RowHeight + 10;
            result.markers = true;
            result.upperMarkerTop = LineHeight * visibleLines;
            // The lower marker covers the last row that fits; on a screen
            // too small for even one row it covers the first.
            result.lowerMarkerTop = firstRowTop + RowHeight * int(std::max<qsizetype>(i - 1, 0));
            break;
        }
    }
    result.height = std::max(height, MinimumHeight);
    return result;
}

int clampedTop(int top, int height, int screenHeight)
{
    if (top + height > screenHeight - BottomMargin)
        return screenHeight - height - BottomMargin;
    return top;
}

bool showSideFor(bool inherited, int left, int width, int screenWidth)
{
    bool side = inherited;
    if (side && left + width > screenWidth)
        side = false;
    // Checked after the first rule on purpose: a window with no room on
    // either side goes back to the right.
    if (!side && left < width)
        side = true;
    return side;
}

int keptOnScreen(int left, int width, int screenWidth)
{
    return std::max(std::min(left, screenWidth - width), 0);
}

int mainBarOffset(int screenLength, int windowLength)
{
    return std::max(0, (screenLength - windowLength) / 12);
}

} // namespace menu

} // namespace phone
