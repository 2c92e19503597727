#pragma once

#include <QPersistentModelIndex>
#include <QPixmap>
#include <QString>
#include <QTreeWidget>

class QDragMoveEvent;
class QDropEvent;

// The MIME type under which the tree and the list drag their items' keys,
// one key a line.
inline const QString KeysMimeType = QStringLiteral("application/x-kobaru-keys");

// What the tree tvwGroup and the list lvwMember share: each item keeps its
// key in Qt::UserRole of column 0; a drag carries the keys of the selected
// items and shows the control's drag icon; drags over the control and drops
// on it go to the window, which accepts or ignores them; the item under a
// drag is marked by the drop highlight; and a label edited in place keeps its
// text unless the window, told of the new text, sets it.
class KeyedTreeWidget : public QTreeWidget {
    Q_OBJECT

public:
    static constexpr int KeyRole = Qt::UserRole;

    KeyedTreeWidget(const QPixmap &dragIcon, QWidget *parent = nullptr);

    static QString keyOf(const QTreeWidgetItem *item);

    // The item marked as the target of a drag; nullptr for none.
    void setDropHighlight(QTreeWidgetItem *item);
    QTreeWidgetItem *dropHighlight() const;

Q_SIGNALS:
    // A drag entered or moved over the control (position in the viewport).
    // The event stays ignored unless a receiver accepts it.
    void dragMoved(QDragMoveEvent *event);
    void dropped(QDropEvent *event);
    // The user finished editing the item's label with newString.
    void labelEdited(QTreeWidgetItem *item, const QString &newString);

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    QMimeData *mimeData(const QList<QTreeWidgetItem *> &items) const override;
    void startDrag(Qt::DropActions supportedActions) override;

private:
    class LabelEditDelegate;

    void markDropHighlight(QTreeWidgetItem *item, bool marked);

    QPixmap m_dragIcon;
    QPersistentModelIndex m_dropHighlight;
};
