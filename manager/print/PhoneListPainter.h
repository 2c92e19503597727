#pragma once

#include "manager/logic/PrintLayout.h"

#include <QFont>
#include <QPageLayout>
#include <QString>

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
