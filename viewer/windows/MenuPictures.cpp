#include "viewer/windows/MenuPictures.h"

#include <QApplication>
#include <QPainter>
#include <QPalette>
#include <QPixmapCache>
#include <QSvgRenderer>

// The pictures are compiled into this static library; naming their resource
// makes the linker keep it.
static void registerMenuPictures()
{
    static const bool registered = [] {
        Q_INIT_RESOURCE(menupictures);
        return true;
    }();
    Q_UNUSED(registered)
}

namespace phone {

namespace pictures {
namespace {

QString noteFile(MemoIcon colour)
{
    switch (colour) {
    case MemoIcon::Blue:
        return QStringLiteral(":/phone/icons/note-blue.svg");
    case MemoIcon::Yellow:
        return QStringLiteral(":/phone/icons/note-yellow.svg");
    case MemoIcon::Red:
        break;
    }
    return QStringLiteral(":/phone/icons/note-red.svg");
}

QPixmap transparentPixmap(QSize size)
{
    QPixmap pixmap(size.expandedTo(QSize(1, 1)));
    pixmap.fill(Qt::transparent);
    return pixmap;
}

// Draws the picture of a resource file over area, stretched to it; draws
// nothing when the file does not load.
void drawFile(QPainter &painter, const QString &file, const QRectF &area)
{
    registerMenuPictures();
    QSvgRenderer renderer(file);
    renderer.render(&painter, area);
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
    drawFile(painter, noteFile(colour), pixmap.rect());
    return pixmap;
}

// The arrow is drawn in black, then the colour takes the place of the black.
QPixmap drawSubmenuArrow(QSize size, const QColor &colour)
{
    QPixmap pixmap = transparentPixmap(size);
    QPainter painter(&pixmap);
    drawFile(painter, QStringLiteral(":/phone/icons/submenu-arrow.svg"), pixmap.rect());
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(pixmap.rect(), colour);
    return pixmap;
}

// The triangle keeps its shape whatever the marker's width: it is drawn in
// a square of the marker's height at the middle of the face.
QPixmap drawScrollMarker(bool up, QSize size, const QColor &face)
{
    QPixmap pixmap(size.expandedTo(QSize(1, 1)));
    pixmap.fill(face);
    QPainter painter(&pixmap);
    const qreal w = pixmap.width();
    const qreal h = pixmap.height();
    drawFile(painter,
             up ? QStringLiteral(":/phone/icons/scroll-up.svg") : QStringLiteral(":/phone/icons/scroll-down.svg"),
             QRectF(w / 2 - h / 2, 0, h, h));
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
