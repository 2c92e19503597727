#include "manager/windows/MemberImages.h"

#include <QPainter>
#include <QSvgRenderer>

// The pictures are compiled into this static library; naming their resource
// makes the linker keep it.
static void registerMemberImages()
{
    static const bool registered = [] {
        Q_INIT_RESOURCE(memberimages);
        return true;
    }();
    Q_UNUSED(registered)
}

namespace vorla {

namespace {

constexpr int ImageSize = 16;
constexpr int DragIconSize = 32;

QString pictureFile(const QString &name)
{
    return QStringLiteral(":/vorla/icons/%1.svg").arg(name);
}

// The picture of a file at exactly size by size pixels; a transparent one
// when the file does not load.
QImage renderedPicture(const QString &name, int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QSvgRenderer renderer(pictureFile(name));
    QPainter painter(&image);
    renderer.render(&painter, QRectF(0, 0, size, size));
    return image;
}

} // namespace

MemberImages::MemberImages()
{
    registerMemberImages();
    for (const QString &key : keys()) {
        m_images.insert(key, renderedPicture(key, ImageSize));
        // The toolkit's SVG icon engine draws it at whatever size a view asks for.
        m_icons.insert(key, QIcon(pictureFile(key)));
    }
    m_treeDragIcon = QPixmap::fromImage(renderedPicture(QStringLiteral("treedrag"), DragIconSize));
    m_listDragIcon = QPixmap::fromImage(renderedPicture(QStringLiteral("listdrag"), DragIconSize));
}

QStringList MemberImages::keys()
{
    return {CloseGroup, OpenGroup, Member, MyBook};
}

} // namespace vorla
