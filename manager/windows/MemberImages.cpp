#include "manager/windows/MemberImages.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

namespace vorla {

namespace {

constexpr int ImageSize = 16;
constexpr int DragIconSize = 32;

const QColor FolderFill(255, 214, 72);
const QColor FolderLight(255, 236, 150);
const QColor FolderEdge(150, 108, 0);
const QColor PageEdge(96, 96, 96);
const QColor WritingColour(40, 60, 160);
const QColor BookBlue(30, 70, 190);
const QColor BookDark(10, 30, 110);

QImage blankImage(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

void drawClosedFolder(QPainter &painter)
{
    painter.setPen(QPen(FolderEdge, 1));
    painter.setBrush(FolderFill);
    // Tab, then the body in front of it.
    painter.drawPolygon(QPolygonF({{1.5, 3.5}, {6.5, 3.5}, {7.5, 4.5}, {7.5, 5.5}, {1.5, 5.5}}));
    painter.drawRect(QRectF(1.5, 4.5, 13, 9));
    painter.setPen(QPen(FolderLight, 1));
    painter.drawLine(QPointF(2.5, 5.5), QPointF(13.5, 5.5));
}

void drawOpenFolder(QPainter &painter)
{
    painter.setPen(QPen(FolderEdge, 1));
    painter.setBrush(FolderFill.darker(115));
    // The back of the folder with its tab.
    painter.drawPolygon(
        QPolygonF({{1.5, 3.5}, {6.5, 3.5}, {7.5, 4.5}, {12.5, 4.5}, {12.5, 7.5}, {1.5, 13.5}}));
    // The front flap, opened towards the viewer.
    painter.setBrush(FolderFill);
    painter.drawPolygon(QPolygonF({{4.5, 7.5}, {15.5, 7.5}, {12.5, 13.5}, {1.5, 13.5}}));
    painter.setPen(QPen(FolderLight, 1));
    painter.drawLine(QPointF(5.5, 8.5), QPointF(14, 8.5));
}

void drawWrittenPage(QPainter &painter, const QRectF &page)
{
    const qreal fold = page.width() * 0.35;
    painter.setPen(QPen(PageEdge, 1));
    painter.setBrush(Qt::white);
    painter.drawPolygon(QPolygonF({page.topLeft(),
                                   {page.right() - fold, page.top()},
                                   {page.right(), page.top() + fold},
                                   page.bottomRight(),
                                   page.bottomLeft()}));
    painter.setBrush(QColor(220, 220, 220));
    painter.drawPolygon(QPolygonF({{page.right() - fold, page.top()},
                                   {page.right() - fold, page.top() + fold},
                                   {page.right(), page.top() + fold}}));
    painter.setPen(QPen(WritingColour, 1));
    const qreal lineLeft = page.left() + 2;
    const qreal lineStep = page.height() / 6;
    for (int line = 1; line <= 4; ++line) {
        const qreal y = page.top() + fold / 2 + line * lineStep;
        const qreal right = line == 4 ? page.center().x() : page.right() - 2;
        painter.drawLine(QPointF(lineLeft, y), QPointF(right, y));
    }
}

void drawBlueBook(QPainter &painter)
{
    painter.setPen(QPen(BookDark, 1));
    painter.setBrush(Qt::white);
    painter.drawRect(QRectF(4.5, 2.5, 10, 12)); // the pages behind the cover
    painter.setBrush(BookBlue);
    painter.drawRect(QRectF(2.5, 1.5, 10, 12));
    painter.setBrush(BookDark);
    painter.drawRect(QRectF(2.5, 1.5, 2, 12)); // the spine
    painter.setPen(QPen(QColor(200, 215, 255), 1));
    painter.drawLine(QPointF(6.5, 5.5), QPointF(10.5, 5.5));
    painter.drawLine(QPointF(6.5, 7.5), QPointF(10.5, 7.5));
}

void drawArrowPointer(QPainter &painter, const QPointF &tip, qreal scale)
{
    QPolygonF arrow({{0, 0}, {0, 11}, {3, 8}, {5, 12.5}, {7, 11.5}, {5, 7.5}, {9, 7.5}});
    for (QPointF &point : arrow)
        point = tip + point * scale;
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::white);
    painter.drawPolygon(arrow);
}

void drawHand(QPainter &painter)
{
    // An open hand from below, its fingers under the page it holds.
    QPainterPath hand;
    hand.moveTo(6, 31);
    hand.lineTo(6, 22);
    hand.cubicTo(4, 20, 2, 18, 3, 16);
    hand.cubicTo(4, 14, 6, 15, 8, 17);
    hand.lineTo(9, 18);
    hand.lineTo(9, 14);
    hand.lineTo(26, 14);
    hand.cubicTo(28, 14, 28, 17, 26, 17);
    hand.lineTo(24, 17);
    hand.cubicTo(26, 18, 26, 21, 24, 21);
    hand.cubicTo(25, 22, 25, 25, 22, 25);
    hand.lineTo(20, 31);
    hand.closeSubpath();
    painter.setPen(QPen(QColor(140, 90, 50), 1));
    painter.setBrush(QColor(250, 210, 170));
    painter.drawPath(hand);
}

} // namespace

MemberImages::MemberImages()
{
    const auto draw = [](void (*picture)(QPainter &)) {
        QImage image = blankImage(ImageSize);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        picture(painter);
        return image;
    };
    m_images.insert(CloseGroup, draw(drawClosedFolder));
    m_images.insert(OpenGroup, draw(drawOpenFolder));
    m_images.insert(Member, draw([](QPainter &painter) { drawWrittenPage(painter, QRectF(3.5, 1.5, 9, 13)); }));
    m_images.insert(MyBook, draw(drawBlueBook));
    for (auto image = m_images.cbegin(); image != m_images.cend(); ++image)
        m_icons.insert(image.key(), QIcon(QPixmap::fromImage(image.value())));

    QImage tree = blankImage(DragIconSize);
    {
        QPainter painter(&tree);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(1.5, 1.5);
        drawClosedFolder(painter);
        painter.resetTransform();
        drawArrowPointer(painter, QPointF(15.5, 13.5), 1.3);
    }
    m_treeDragIcon = QPixmap::fromImage(tree);

    QImage list = blankImage(DragIconSize);
    {
        QPainter painter(&list);
        painter.setRenderHint(QPainter::Antialiasing);
        drawWrittenPage(painter, QRectF(8.5, 1.5, 14, 18));
        drawHand(painter);
    }
    m_listDragIcon = QPixmap::fromImage(list);
}

QStringList MemberImages::keys()
{
    return {CloseGroup, OpenGroup, Member, MyBook};
}

} // namespace vorla
