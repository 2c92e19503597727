#pragma once

#include <QHash>
#include <QIcon>
#include <QPixmap>
#include <QString>
#include <QStringList>

namespace vorla {

// The image list imgMember of the main window: four 16 x 16 pictures under
// the keys the tree and the list use, and the drag icons of the two
// controls, each an SVG file in the program's resources (icons/, named by
// its key). Needs a QGuiApplication.
class MemberImages {
public:
    static inline const QString CloseGroup = QStringLiteral("closegroup"); // closed yellow folder
    static inline const QString OpenGroup = QStringLiteral("opengroup");   // open yellow folder
    static inline const QString Member = QStringLiteral("member");         // written page
    static inline const QString MyBook = QStringLiteral("mybook");         // blue book, unused

    MemberImages();

    // The keys in image-list order.
    static QStringList keys();

    // A null icon for a key that is not in the list.
    QIcon icon(const QString &key) const { return m_icons.value(key); }
    QImage image(const QString &key) const { return m_images.value(key); }

    // A folder with an arrow pointer (tree) and a hand holding a written page (list).
    QPixmap treeDragIcon() const { return m_treeDragIcon; }
    QPixmap listDragIcon() const { return m_listDragIcon; }

private:
    QHash<QString, QImage> m_images;
    QHash<QString, QIcon> m_icons;
    QPixmap m_treeDragIcon;
    QPixmap m_listDragIcon;
};

} // namespace vorla
