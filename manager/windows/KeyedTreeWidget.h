#pragma once

#include <QIcon>
#include <QPersistentModelIndex>
#include <QPixmap>
#include <QString>
#include <QTreeWidget>

#include <array>
#include <optional>

class QDragMoveEvent;
class QDropEvent;

namespace vorla {

// The MIME type under which the tree and the list drag their items' keys,
// one key a line.
inline const QString KeysMimeType = QStringLiteral("application/x-kobaru-keys");

// A tree node or list row of one group or member. Its key, texts and icon
// are kept as plain members and handed out when the view asks for them: a
// fill makes thousands of items, and item data set one role at a time costs
// an allocation or two per role. What is set on the item later (a new text,
// another icon, the drop highlight) is stored as item data and wins; the key
// is fixed when the item is made.
class KeyedItem : public QTreeWidgetItem {
public:
    static constexpr int Type = QTreeWidgetItem::UserType + 1;
    static constexpr int Columns = 4;

    // suffix is keys::GroupSuffix or keys::MemberSuffix. The label (column
    // 0) is editable.
    KeyedItem(int id, QChar suffix, const QIcon &icon, const QString &text);
    KeyedItem(int id, QChar suffix, const QIcon &icon, const std::array<QString, Columns> &texts);

    int id() const { return m_id; }
    QChar suffix() const { return m_suffix; }
    QString key() const;

    QVariant data(int column, int role) const override;

private:
    int m_id;
    QChar m_suffix;
    QIcon m_icon;
    std::array<QString, Columns> m_texts;
    // A row of the list, whose picture a screen reader tells.
    bool m_listRow = false;
};

// Tells which items have one key, comparing IDs, so that a search makes no
// key for the items it passes over.
class KeyMatcher {
public:
    explicit KeyMatcher(const QString &key);
    bool matches(const QTreeWidgetItem *item) const;

private:
    QString m_key;
    int m_id = 0;
    bool m_canonical = false;
};

// What the tree tvwGroup and the list lvwMember share: each item keeps its
// key in Qt::UserRole of column 0; a drag carries the keys of the dragged
// items (draggedItems) under KeysMimeType and shows the control's drag icon; drags over the control and drops
// on it go to the window, which accepts or ignores them; the item under a
// drag is marked by the drop highlight; and a label edited in place keeps its
// text unless the window, told of the new text, sets it.
class KeyedTreeWidget : public QTreeWidget {
    Q_OBJECT

public:
    static constexpr int KeyRole = Qt::UserRole;

    KeyedTreeWidget(const QPixmap &dragIcon, QWidget *parent = nullptr);

    static QString keyOf(const QTreeWidgetItem *item);

    // The data of a drag of those keys, one key a line; and the keys read
    // back from a drag's data, nothing unless it carries at least one key and
    // every line is a well-formed key.
    static QMimeData *keysData(const QStringList &keyList);
    static std::optional<QStringList> draggedKeys(const QMimeData &data);

    // The data a drag starting now carries; nullptr when it would carry no item.
    QMimeData *dragData() const;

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
    // A drag from the control ended, dropped or not.
    void dragFinished();

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    QMimeData *mimeData(const QList<QTreeWidgetItem *> &items) const override;
    void startDrag(Qt::DropActions supportedActions) override;
    // What a drag from the control carries: the selected items in the
    // control's order.
    virtual QList<QTreeWidgetItem *> draggedItems() const;

private:
    class LabelEditDelegate;

    void markDropHighlight(QTreeWidgetItem *item, bool marked);

    QPixmap m_dragIcon;
    QPersistentModelIndex m_dropHighlight;
};

} // namespace vorla
