// The menu windows' pictures, drawn from the SVG files compiled into the
// viewer: each loads at the size the menu shows it at 96 DPI, in its colours,
// and the menu's later requests come from the picture cache.
#include "viewer/windows/MenuPictures.h"

#include <QApplication>
#include <QPalette>
#include <QPixmapCache>
#include <QTest>

using namespace phone;

namespace {

QPixmap pictureOf(const QString &picture, QSize size)
{
    if (picture == QLatin1String("blue note"))
        return pictures::notePad(MemoIcon::Blue, size);
    if (picture == QLatin1String("yellow note"))
        return pictures::notePad(MemoIcon::Yellow, size);
    if (picture == QLatin1String("red note"))
        return pictures::notePad(MemoIcon::Red, size);
    if (picture == QLatin1String("black arrow"))
        return pictures::submenuArrow(size, Qt::black);
    if (picture == QLatin1String("white arrow"))
        return pictures::submenuArrow(size, Qt::white);
    if (picture == QLatin1String("up marker"))
        return pictures::scrollMarker(true, size);
    if (picture == QLatin1String("down marker"))
        return pictures::scrollMarker(false, size);
    return {};
}

QColor buttonFace()
{
    return QApplication::palette().color(QPalette::Button);
}

} // namespace

class MenuPicturesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void eachPictureLoadsInItsColours_data()
    {
        QTest::addColumn<QString>("picture");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QPoint>("pixel");
        QTest::addColumn<QColor>("colour");
        const QSize note(15, 15);    // 225 twips square
        const QSize arrow(8, 15);    // 120 by 225 twips
        const QSize marker(100, 15); // a 1500-twip row
        QTest::newRow("blue sheet") << "blue note" << note << QPoint(7, 6) << QColor(40, 90, 230);
        QTest::newRow("yellow sheet") << "yellow note" << note << QPoint(7, 6) << QColor(240, 200, 0);
        QTest::newRow("red sheet") << "red note" << note << QPoint(7, 6) << QColor(220, 30, 30);
        QTest::newRow("no note beside the sheet") << "red note" << note << QPoint(0, 7) << QColor(Qt::transparent);
        QTest::newRow("black arrow") << "black arrow" << arrow << QPoint(2, 7) << QColor(Qt::black);
        QTest::newRow("white arrow") << "white arrow" << arrow << QPoint(2, 7) << QColor(Qt::white);
        QTest::newRow("no arrow above it") << "white arrow" << arrow << QPoint(2, 2) << QColor(Qt::transparent);
        QTest::newRow("up marker's base") << "up marker" << marker << QPoint(46, 10) << QColor(Qt::black);
        QTest::newRow("up marker's face") << "up marker" << marker << QPoint(46, 4) << buttonFace();
        QTest::newRow("down marker's base") << "down marker" << marker << QPoint(46, 4) << QColor(Qt::black);
        QTest::newRow("down marker's face") << "down marker" << marker << QPoint(46, 10) << buttonFace();
    }
    void eachPictureLoadsInItsColours()
    {
        QFETCH(QString, picture);
        QFETCH(QSize, size);
        QFETCH(QPoint, pixel);
        QFETCH(QColor, colour);
        QPixmapCache::clear();
        const QPixmap drawn = pictureOf(picture, size);
        QCOMPARE(drawn.size(), size);
        QCOMPARE(drawn.toImage().pixelColor(pixel).name(QColor::HexArgb), colour.name(QColor::HexArgb));
        QCOMPARE(pictureOf(picture, size).cacheKey(), drawn.cacheKey());
    }
};

QTEST_MAIN(MenuPicturesTest)
#include "test_menu_pictures.moc"
