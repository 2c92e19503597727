#include "viewer/windows/MenuPictures.h"

#include <QApplication>
#include <QPainter>
#include <QPalette>
#include <QPixmapCache>
#include <QPolygonF>

namespace phone {

namespace pictures {
namespace {

QColor colourOf(MemoIcon colour)
{
    switch (colour) {
    case MemoIcon::Blue:
        return QColor(40, 90, 230);
    case MemoIcon::Yellow:
        return QColor(240, 200, 0);
    case MemoIcon::Red:
        break;
    }
    return QColor(220, 30, 30);
}

QPixmap transparentPixmap(QSize size)
{
    QPixmap pixmap(size.expandedTo(QSize(1, 1)));
    pixmap.fill(Qt::transparent);
    return pixmap;
}

// A picture drawn once for each key and kept in the toolkit's picture
// cache: every menu window shows the same few.
template <typename Draw>
QPixmap cached(const QString &key, Draw draw)
{
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap))
        return pixmap;
    pixmap = draw();
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}

QPixmap drawNotePad(MemoIcon colour, QSize size)
{
    QPixmap pixmap = transparentPixmap(size);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal w = pixmap.width();
    const qreal h = pixmap.height();
    const QRectF sheet(w * 0.15, h * 0.18, w * 0.7, h * 0.74);
    painter.setPen(QPen(colourOf(colour).darker(160), 1));
    painter.setBrush(colourOf(colour));
    painter.drawRect(sheet);
    // Ruled lines on the sheet.
    painter.setPen(QPen(QColor(255, 255, 255, 200), 1));
    for (int line = 1; line <= 3; ++line) {
        const qreal y = sheet.top() + sheet.height() * line / 4.0;
        painter.drawLine(QPointF(sheet.left() + w * 0.1, y), QPointF(sheet.right() - w * 0.1, y));
    }
    // The spiral binding along the top edge.
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::NoBrush);
    for (int ring = 0; ring < 3; ++ring) {
        const qreal x = sheet.left() + sheet.width() * (ring + 0.5) / 3.0;
        painter.drawEllipse(QPointF(x, sheet.top()), w * 0.06, h * 0.1);
    }
    return pixmap;
}

QPixmap drawSubmenuArrow(QSize size, const QColor &colour)
{
    QPixmap pixmap = transparentPixmap(size);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal w = pixmap.width();
    const qreal h = pixmap.height();
    const QPolygonF triangle({QPointF(w * 0.15, h * 0.3), QPointF(w * 0.85, h * 0.5), QPointF(w * 0.15, h * 0.7)});
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawPolygon(triangle);
    return pixmap;
}

QPixmap drawScrollMarker(bool up, QSize size, const QColor &face)
{
    QPixmap pixmap(size.expandedTo(QSize(1, 1)));
    pixmap.fill(face);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal w = pixmap.width();
    const qreal h = pixmap.height();
    const qreal half = h * 0.35;
    const QPolygonF triangle = up ? QPolygonF({QPointF(w / 2 - half, h * 0.75), QPointF(w / 2, h * 0.25),
                                               QPointF(w / 2 + half, h * 0.75)})
                                  : QPolygonF({QPointF(w / 2 - half, h * 0.25), QPointF(w / 2, h * 0.75),
                                               QPointF(w / 2 + half, h * 0.25)});
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawPolygon(triangle);
    return pixmap;
}

} // namespace

QPixmap notePad(MemoIcon colour, QSize size)
{
    return cached(QStringLiteral("kobaru-note-%1-%2x%3").arg(int(colour)).arg(size.width()).arg(size.height()),
                  [&] { return drawNotePad(colour, size); });
}

QPixmap submenuArrow(QSize size, const QColor &colour)
{
    return cached(QStringLiteral("kobaru-arrow-%1-%2x%3").arg(colour.rgba()).arg(size.width()).arg(size.height()),
                  [&] { return drawSubmenuArrow(size, colour); });
}

QPixmap scrollMarker(bool up, QSize size)
{
    const QColor face = QApplication::palette().color(QPalette::Button);
    return cached(QStringLiteral("kobaru-marker-%1-%2-%3x%4")
                      .arg(int(up))
                      .arg(face.rgba())
                      .arg(size.width())
                      .arg(size.height()),
                  [&] { return drawScrollMarker(up, size, face); });
}

} // namespace pictures

} // namespace phone
