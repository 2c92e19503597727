#pragma once

#include "manager/logic/PrintLayout.h"

#include <QFont>
#include <QPageLayout>
#include <QString>
#include <QStringList>

#include <stdexcept>

class QPagedPaintDevice;

namespace vorla {

// Draws the printed phone lists' pages: on a printer (the preview) or into a
// PDF file. Needs Qt's GUI application (any platform, offscreen included)
// but no widget.

class PrintError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// How a cell's text fits its cell: at the page's size when it fits, else
// on one line at a smaller size in steps of SizeStep down to
// SmallestLegiblePoints (or the page's size, when that is smaller), else
// wrapped at that size onto at most MostLines lines, the last ending in
// "…" when the text goes on.
namespace CellFit {
inline constexpr double SmallestLegiblePoints = 7;
inline constexpr int MostLines = 2;
inline constexpr double SizeStep = 0.25;
} // namespace CellFit

// A cell's text as drawn: its size and its lines.
struct CellText {
    double pointSize = 0;
    QStringList lines;
};

// The installed Japanese gothic font at pointSize.
QFont printFont(double pointSize);

// The page layout of paper of that size in points, without margins.
QPageLayout pageLayoutOf(QSizeF pagePoints);

// Draws every page of layout on device, whose coordinates start at the
// paper's top left corner (a PDF writer without margins, a printer set to
// full page). Throws PrintError when the device cannot be painted on.
void paintPages(const PrintLayout &layout, QPagedPaintDevice &device);

// Writes the pages as a PDF file at path: the whole file or, on a failure,
// none (an existing file is kept). Throws PrintError.
void writePdf(const PrintLayout &layout, const QString &path);

} // namespace vorla
