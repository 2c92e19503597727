#include "viewer/logic/SearchPlacement.h"

namespace phone {

QPoint searchWindowCorner(const QRect &screen, const QRect &bar, QSize frame, int offset, int titleHeight,
                          std::optional<QPoint> other)
{
    const QPoint step(titleHeight, titleHeight);
    if (other)
        return *other + step;
    const int left = bar.left() + offset;
    const int below = bar.bottom() + 1;
    const int above = bar.top() - titleHeight - frame.height();
    // Room for a second window too, one step further down.
    const bool fitsBelow = below + frame.height() + titleHeight <= screen.bottom() + 1;
    if (fitsBelow || above < screen.top())
        return {left, below};
    return {left, above};
}

} // namespace phone
