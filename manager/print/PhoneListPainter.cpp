#include "manager/print/PhoneListPainter.h"

#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include <algorithm>
#include <memory>

namespace vorla {

namespace {

// Space between a cell's frame and its text, in points.
constexpr double PaddingPoints = 2;
// A text too wide for its cell is set smaller down to this share of the
// page's size, then cut at the cell's edge.
constexpr double SmallestShrink = 0.5;
const QColor HeaderShade(225, 225, 225);

QRectF onDevice(const QRectF &points, double scale)
{
    return QRectF(points.x() * scale, points.y() * scale, points.width() * scale, points.height() * scale);
}

// Draws the pages of one layout with one painter; the fonts and their
// metrics are made once per point size.
class PagePainter {
public:
    PagePainter(QPainter &painter, QPagedPaintDevice &device)
        : m_painter(painter), m_device(device), m_scale(device.logicalDpiX() / 72.0)
    {
        m_painter.setPen(QPen(Qt::black, 0.5 * m_scale));
    }

    void paint(const PrintPage &page)
    {
        useFont(page.fontPointSize);
        for (const PrintCell &cell : page.cells)
            paintCell(cell);
        if (!page.footer.isEmpty()) {
            useFont(PrintLayout::TablePointSize);
            m_painter.drawText(onDevice(page.footerRect, m_scale), Qt::AlignCenter | Qt::TextSingleLine, page.footer);
        }
    }

private:
    void useFont(double pointSize)
    {
        if (pointSize == m_pointSize)
            return;
        m_pointSize = pointSize;
        m_font = printFont(pointSize);
        m_painter.setFont(m_font);
        m_metrics = std::make_unique<QFontMetricsF>(m_font, &m_device);
        m_widestCharacter = m_metrics->maxWidth();
    }

    void paintCell(const PrintCell &cell)
    {
        const QRectF frame = onDevice(cell.rect, m_scale);
        if (cell.header)
            m_painter.fillRect(frame, HeaderShade);
        m_painter.drawRect(frame);
        if (cell.text.isEmpty())
            return;
        const double padding = PaddingPoints * m_scale;
        const QRectF inside = frame.adjusted(padding, 0, -padding, 0);
        // Measuring is the costly part of a page; a text that fits even at
        // the font's widest character needs none.
        const bool surelyFits = double(cell.text.size()) * m_widestCharacter <= inside.width();
        const double width = surelyFits ? 0 : m_metrics->horizontalAdvance(cell.text);
        if (width <= inside.width()) {
            m_painter.drawText(QPointF(inside.left(), baseline(inside, *m_metrics)), cell.text);
            return;
        }
        const double shrink = std::max(SmallestShrink, inside.width() / width);
        QFont smaller = m_font;
        smaller.setPointSizeF(m_pointSize * shrink);
        const QFontMetricsF smallerMetrics(smaller, &m_device);
        m_painter.save();
        m_painter.setFont(smaller);
        m_painter.setClipRect(inside);
        m_painter.drawText(QPointF(inside.left(), baseline(inside, smallerMetrics)), cell.text);
        m_painter.restore();
    }

    static double baseline(const QRectF &inside, const QFontMetricsF &metrics)
    {
        return inside.top() + (inside.height() + metrics.ascent() - metrics.descent()) / 2;
    }

    QPainter &m_painter;
    QPagedPaintDevice &m_device;
    double m_scale;
    double m_pointSize = 0;
    QFont m_font;
    std::unique_ptr<QFontMetricsF> m_metrics;
    double m_widestCharacter = 0;
};

} // namespace

QFont printFont(double pointSize)
{
    QFont font;
    font.setFamilies({QStringLiteral("IPAGothic"), QStringLiteral("IPAゴシック"),
                      QStringLiteral("Noto Sans Mono CJK JP"), QStringLiteral("VL Gothic"),
                      QStringLiteral("Takao Gothic")});
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(pointSize);
    return font;
}

QPageLayout pageLayoutOf(QSizeF pagePoints)
{
    const bool landscape = pagePoints.width() > pagePoints.height();
    const QSizeF portrait = landscape ? pagePoints.transposed() : pagePoints;
    return QPageLayout(QPageSize(portrait, QPageSize::Point),
                       landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF());
}

void paintPages(const PrintLayout &layout, QPagedPaintDevice &device)
{
    QPainter painter;
    if (!painter.begin(&device))
        throw PrintError("cannot paint on the printer");
    PagePainter pages(painter, device);
    for (int i = 0; i < layout.pageCount(); ++i) {
        if (i > 0 && !device.newPage())
            throw PrintError("cannot start a new page");
        pages.paint(layout.page(i));
    }
    if (!painter.end())
        throw PrintError("cannot finish the pages");
}

void writePdf(const PrintLayout &layout, const QString &path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw PrintError("cannot write " + path.toStdString() + ": " + file.errorString().toStdString());
    {
        QPdfWriter writer(&file);
        writer.setCreator(QStringLiteral("Kobaru"));
        writer.setPageLayout(pageLayoutOf(layout.pageSize()));
        paintPages(layout, writer);
    }
    if (!file.commit())
        throw PrintError("cannot write " + path.toStdString() + ": " + file.errorString().toStdString());
}

} // namespace vorla
