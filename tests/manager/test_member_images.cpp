// The tree's and the list's pictures, drawn from the SVG files compiled into
// the manager: each loads, at the size it is shown, in its colours. Without
// Qt's SVG icon engine (libqt6svg6) the icons do not scale and this fails.
#include "manager/windows/MemberImages.h"

#include <QGuiApplication>
#include <QTest>

using namespace vorla;

namespace {

// A pixel that shows the picture's own colour, whole, not an edge.
bool showsColour(const QImage &image, QPoint pixel, const QColor &colour)
{
    const QColor shown = image.pixelColor(pixel);
    if (shown == colour)
        return true;
    qWarning("pixel (%d, %d) is %s, not %s", pixel.x(), pixel.y(), qPrintable(shown.name(QColor::HexArgb)),
             qPrintable(colour.name(QColor::HexArgb)));
    return false;
}

} // namespace

class MemberImagesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void eachPictureLoadsInItsColours_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QPoint>("pixel"); // in the 16 x 16 picture
        QTest::addColumn<QColor>("colour");
        QTest::newRow("closed folder's body") << MemberImages::CloseGroup << QPoint(10, 6) << QColor(255, 214, 72);
        QTest::newRow("open folder's back") << MemberImages::OpenGroup << QPoint(10, 6) << QColor(222, 186, 63);
        QTest::newRow("open folder's front") << MemberImages::OpenGroup << QPoint(8, 11) << QColor(255, 214, 72);
        QTest::newRow("page") << MemberImages::Member << QPoint(6, 13) << QColor(Qt::white);
        QTest::newRow("book's cover") << MemberImages::MyBook << QPoint(8, 10) << QColor(30, 70, 190);
    }
    void eachPictureLoadsInItsColours()
    {
        QFETCH(QString, key);
        QFETCH(QPoint, pixel);
        QFETCH(QColor, colour);
        const MemberImages images;
        QVERIFY(MemberImages::keys().contains(key));

        const QImage image = images.image(key);
        QCOMPARE(image.size(), QSize(16, 16));
        QVERIFY(showsColour(image, pixel, colour));

        const QIcon icon = images.icon(key);
        QVERIFY(!icon.isNull());
        const QPixmap shown = icon.pixmap(QSize(16, 16));
        QCOMPARE(shown.size(), QSize(16, 16));
        QVERIFY(showsColour(shown.toImage(), pixel, colour));
        // Drawn anew, not enlarged, at twice the size: the icon engine reads the file.
        const QPixmap large = icon.pixmap(QSize(32, 32));
        QCOMPARE(large.size(), QSize(32, 32));
        QVERIFY(showsColour(large.toImage(), pixel * 2, colour));
    }

    void dragIconsLoadInTheirColours_data()
    {
        QTest::addColumn<bool>("tree");
        QTest::addColumn<QPoint>("pixel");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("tree's folder") << true << QPoint(6, 12) << QColor(255, 214, 72);
        QTest::newRow("tree's arrow pointer") << true << QPoint(17, 20) << QColor(Qt::white);
        QTest::newRow("list's page") << false << QPoint(12, 4) << QColor(Qt::white);
        QTest::newRow("list's hand") << false << QPoint(15, 25) << QColor(250, 210, 170);
    }
    void dragIconsLoadInTheirColours()
    {
        QFETCH(bool, tree);
        QFETCH(QPoint, pixel);
        QFETCH(QColor, colour);
        const MemberImages images;
        const QPixmap icon = tree ? images.treeDragIcon() : images.listDragIcon();
        QCOMPARE(icon.size(), QSize(32, 32));
        QVERIFY(showsColour(icon.toImage(), pixel, colour));
    }
};

QTEST_MAIN(MemberImagesTest)
#include "test_member_images.moc"
