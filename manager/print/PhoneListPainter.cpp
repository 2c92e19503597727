#include "manager/print/PhoneListPainter.h"

#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include <algorithm>
#include <cmath>
#include <memory>
#include <unordered_map>
#include <vector>

namespace vorla {

namespace {

// Space between a cell's frame and its text, in points.
constexpr double PaddingPoints = 2;
const QColor HeaderShade(225, 225, 225);
const QString Ellipsis = QStringLiteral("\u2026");

QRectF onDevice(const QRectF &points, double scale)
{
    return QRectF(points.x() * scale, points.y() * scale, points.width() * scale, points.height() * scale);
}

// One size of the print font with its metrics, made once per run.
struct SizedFont {
    explicit SizedFont(double pointSize, QPaintDevice *device)
        : font(printFont(pointSize)),
          metrics(font, device),
          widest(metrics.maxWidth()),
          narrowest(metrics.averageCharWidth() * NarrowestShare),
          ellipsis(metrics.horizontalAdvance(Ellipsis)),
          solidPitch(std::min(metrics.height(), pointSize * device->logicalDpiY() / 72.0))
    {}

    // No character of a cell's text is taken to be narrower than this share
    // of the average, so that a text far too long for a line is known so
    // without measuring it.
    static constexpr double NarrowestShare = 0.25;

    QFont font;
    QFontMetricsF metrics;
    double widest;
    double narrowest;
    double ellipsis;
    // Lines set solid, one em apart, as a table's low rows take two.
    double solidPitch;
};

// Draws the pages of one layout with one painter. The fonts are made once
// per size: a text too wide for its cell is set at a smaller size in steps
// of CellFit::SizeStep, so a run needs only a few.
class PagePainter {
public:
    PagePainter(QPainter &painter, QPagedPaintDevice &device)
        : m_painter(painter), m_device(device), m_scale(device.logicalDpiX() / 72.0)
    {
        m_painter.setPen(QPen(Qt::black, 0.5 * m_scale));
    }

    void paint(const PrintPage &page)
    {
        m_pointSize = page.fontPointSize;
        for (const PrintCell &cell : page.cells)
            paintCell(cell);
        if (!page.footer.isEmpty()) {
            useFont(fontOf(PrintLayout::TablePointSize));
            m_painter.drawText(onDevice(page.footerRect, m_scale), Qt::AlignCenter | Qt::TextSingleLine, page.footer);
        }
    }

private:
    const SizedFont &fontOf(double pointSize)
    {
        const int steps = int(std::lround(pointSize / CellFit::SizeStep));
        auto found = m_fonts.find(steps);
        if (found == m_fonts.end())
            found = m_fonts.emplace(steps, std::make_unique<SizedFont>(steps * CellFit::SizeStep, &m_device)).first;
        return *found->second;
    }

    void useFont(const SizedFont &font)
    {
        if (&font == m_current)
            return;
        m_current = &font;
        m_painter.setFont(font.font);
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
        const CellText fitted = fitCellText(cell.text, inside.size(), m_pointSize);
        const SizedFont &font = fontOf(fitted.pointSize);
        useFont(font);
        const double lineHeight = linePitch(font, inside.height(), fitted.lines.size());
        double baseline = inside.top() + (inside.height() - lineHeight * double(fitted.lines.size())) / 2
                          + font.metrics.ascent();
        for (const QString &line : fitted.lines) {
            m_painter.drawText(QPointF(inside.left(), baseline), line);
            baseline += lineHeight;
        }
    }

    // The text of a cell inside of that size (in device units) at the
    // page's point size: on one line at that size or, too wide for it, at a
    // smaller one down to the smallest legible size (or the page's own, when
    // that is smaller); still too wide, wrapped at that size onto as many
    // lines as the cell holds, at most CellFit::MostLines, the last ending in
    // "…" when the text goes on. The cost is bounded by what the lines hold,
    // however long the text.
    CellText fitCellText(const QString &text, QSizeF inside, double pagePoints)
    {
        const SizedFont &full = fontOf(pagePoints);
        const double room = inside.width();
        if (double(text.size()) * full.widest <= room)
            return {pagePoints, {text}};
        const double smallest = std::min(pagePoints, CellFit::SmallestLegiblePoints);
        // Widths grow with the size: a text that fits at the smallest size
        // is at most room * pagePoints / smallest wide at the page's size.
        const double widestFitting = room * pagePoints / smallest;
        if (double(text.size()) * full.narrowest <= widestFitting) {
            const double width = full.metrics.horizontalAdvance(text);
            if (width <= room)
                return {pagePoints, {text}};
            if (width <= widestFitting) {
                double points = std::floor(pagePoints * room / width / CellFit::SizeStep) * CellFit::SizeStep;
                while (points >= smallest) {
                    if (fontOf(points).metrics.horizontalAdvance(text) <= room)
                        return {points, {text}};
                    points -= CellFit::SizeStep;
                }
            }
        }
        const SizedFont &font = fontOf(smallest);
        const int lineCount = std::clamp(int(std::floor(inside.height() / font.solidPitch)), 1, CellFit::MostLines);
        return {smallest, wrappedLines(text, font, room, lineCount)};
    }

    // The distance of a cell's lines: the font's own, closer where the cell
    // is too low for it, but never closer than set solid (one em).
    static double linePitch(const SizedFont &font, double height, qsizetype lines)
    {
        const double natural = font.metrics.height();
        return lines > 1 ? std::max(font.solidPitch, std::min(natural, height / double(lines))) : natural;
    }

    static QStringList wrappedLines(const QString &text, const SizedFont &font, double room, int lineCount)
    {
        QStringList lines;
        std::vector<double> advances;
        qsizetype position = 0;
        const qsizetype size = text.size();
        for (int line = 0; line < lineCount && position < size; ++line) {
            const qsizetype start = position;
            double width = 0;
            advances.clear();
            while (position < size) {
                const qsizetype step = text.at(position).isHighSurrogate() && position + 1 < size ? 2 : 1;
                const double advance = step == 1 ? font.metrics.horizontalAdvance(text.at(position))
                                                 : font.metrics.horizontalAdvance(text.mid(position, 2));
                if (width + advance > room && position > start)
                    break;
                width += advance;
                advances.push_back(advance);
                position += step;
            }
            QString shown = text.mid(start, position - start);
            if (line == lineCount - 1 && position < size) {
                // The last line the cell holds, and more text: it ends in
                // the ellipsis, in place of as many characters as it needs.
                while (!shown.isEmpty() && width + font.ellipsis > room) {
                    width -= advances.back();
                    advances.pop_back();
                    shown.chop(shown.size() >= 2 && shown.back().isLowSurrogate() ? 2 : 1);
                }
                shown += Ellipsis;
            }
            lines << shown;
        }
        return lines;
    }

    QPainter &m_painter;
    QPagedPaintDevice &m_device;
    double m_scale;
    double m_pointSize = 0;
    std::unordered_map<int, std::unique_ptr<SizedFont>> m_fonts;
    const SizedFont *m_current = nullptr;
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
        writer.setTitle(layout.title());
        writer.setPageLayout(pageLayoutOf(layout.pageSize()));
        paintPages(layout, writer);
    }
    if (!file.commit())
        throw PrintError("cannot write " + path.toStdString() + ": " + file.errorString().toStdString());
}

} // namespace vorla
