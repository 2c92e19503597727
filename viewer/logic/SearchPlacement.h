#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

#include <optional>

namespace phone {

// Where a search window's frame goes, in screen pixels. The first stands
// offset to the right of the bar's left edge, just below the bar, or, when
// the screen has no room for it there, above the bar with one title bar's
// height to spare; a window opened while another search window is shown
// stands one title bar's height down and right of that one's frame, so that
// both captions show. Neither covers the bar.
// screen: the screen's rectangle; bar: the bar's frame; frame: the size of the
// new window's frame; offset: how far right of the bar's left edge the first
// stands; other: the frame's corner of the search window already shown.
QPoint searchWindowCorner(const QRect &screen, const QRect &bar, QSize frame, int offset, int titleHeight,
                          std::optional<QPoint> other);

} // namespace phone
