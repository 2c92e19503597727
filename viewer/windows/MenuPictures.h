#pragma once

#include "viewer/logic/MemoAge.h"

#include <QPixmap>
#include <QSize>

namespace phone {

// The small pictures of the menu windows, drawn from their SVG files in the
// program's resources at the size they are shown and kept in the toolkit's
// picture cache.
namespace pictures {

// A note pad with a spiral binding, in blue, yellow or red.
QPixmap notePad(MemoIcon colour, QSize size);
// The submenu arrow: a triangle pointing right.
QPixmap submenuArrow(QSize size, const QColor &colour);
// The scroll markers: a triangle pointing up or down on the button face.
QPixmap scrollMarker(bool up, QSize size);

} // namespace pictures

} // namespace phone
