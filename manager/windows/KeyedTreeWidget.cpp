#include "manager/windows/KeyedTreeWidget.h"

#include "manager/windows/ScreenReaderTexts.h"

#include "common/core/Keys.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMetaProperty>
#include <QMimeData>
#include <QStringList>
#include <QStyledItemDelegate>
#include <QTreeWidgetItemIterator>

namespace vorla {

// Hands the edited text to the view instead of writing it into the item.
class KeyedTreeWidget::LabelEditDelegate : public QStyledItemDelegate {
public:
    explicit LabelEditDelegate(KeyedTreeWidget &view) : QStyledItemDelegate(&view), m_view(view) {}

    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        Q_UNUSED(model);
        const QMetaProperty text = editor->metaObject()->userProperty();
        if (QTreeWidgetItem *edited = m_view.itemFromIndex(index))
            Q_EMIT m_view.labelEdited(edited, text.read(editor).toString());
    }

private:
    KeyedTreeWidget &m_view;
};

KeyedItem::KeyedItem(int id, QChar suffix, const QIcon &icon, const QString &text)
    : QTreeWidgetItem(Type), m_id(id), m_suffix(suffix), m_icon(icon), m_texts{text}
{
    setFlags(flags() | Qt::ItemIsEditable);
}

KeyedItem::KeyedItem(int id, QChar suffix, const QIcon &icon, const std::array<QString, Columns> &texts)
    : QTreeWidgetItem(Type), m_id(id), m_suffix(suffix), m_icon(icon), m_texts(texts), m_listRow(true)
{
    setFlags(flags() | Qt::ItemIsEditable);
}

QString KeyedItem::key() const
{
    return QString::number(m_id) + m_suffix;
}

QVariant KeyedItem::data(int column, int role) const
{
    if (column == 0 && role == KeyedTreeWidget::KeyRole)
        return key();
    QVariant stored = QTreeWidgetItem::data(column, role);
    if (stored.isValid() || column < 0 || column >= Columns)
        return stored;
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: {
        const QString &text = m_texts[std::size_t(column)];
        return text.isNull() ? QVariant() : QVariant(text);
    }
    case Qt::DecorationRole:
        return column == 0 && !m_icon.isNull() ? QVariant(m_icon) : QVariant();
    case Qt::AccessibleDescriptionRole:
        // The list's picture in words: what the row is, and for a member
        // whether a memo is there.
        if (column != 0 || !m_listRow)
            return stored;
        if (m_suffix == keys::GroupSuffix)
            return screenReaderTexts::GroupPicture;
        return m_texts[3].isEmpty() ? screenReaderTexts::MemberPicture
                                    : screenReaderTexts::MemberPicture + u' ' + screenReaderTexts::WithMemo;
    default:
        return stored;
    }
}

KeyMatcher::KeyMatcher(const QString &key) : m_key(key)
{
    const qsizetype idLength = key.size() - 1;
    if (idLength <= 0)
        return;
    m_id = QStringView(key).left(idLength).toInt(&m_canonical);
    // "012G" is no item's key: items make theirs from the ID.
    m_canonical = m_canonical && key.left(idLength) == QString::number(m_id);
}

bool KeyMatcher::matches(const QTreeWidgetItem *item) const
{
    if (item->type() != KeyedItem::Type)
        return KeyedTreeWidget::keyOf(item) == m_key;
    const auto *keyed = static_cast<const KeyedItem *>(item);
    return m_canonical && keyed->id() == m_id && keyed->suffix() == m_key.back();
}

KeyedTreeWidget::KeyedTreeWidget(const QPixmap &dragIcon, QWidget *parent) : QTreeWidget(parent), m_dragIcon(dragIcon)
{
    setItemDelegateForColumn(0, new LabelEditDelegate(*this));
    setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    setAcceptDrops(true);
    setDropIndicatorShown(false);
}

QString KeyedTreeWidget::keyOf(const QTreeWidgetItem *item)
{
    if (!item)
        return QString();
    if (item->type() == KeyedItem::Type)
        return static_cast<const KeyedItem *>(item)->key();
    return item->data(0, KeyRole).toString();
}

void KeyedTreeWidget::setDropHighlight(QTreeWidgetItem *target)
{
    QTreeWidgetItem *previous = dropHighlight();
    if (previous == target)
        return;
    if (previous)
        markDropHighlight(previous, false);
    m_dropHighlight = target ? QPersistentModelIndex(indexFromItem(target)) : QPersistentModelIndex();
    if (target)
        markDropHighlight(target, true);
}

QTreeWidgetItem *KeyedTreeWidget::dropHighlight() const
{
    return m_dropHighlight.isValid() ? itemFromIndex(m_dropHighlight) : nullptr;
}

void KeyedTreeWidget::markDropHighlight(QTreeWidgetItem *target, bool marked)
{
    for (int column = 0; column < columnCount(); ++column) {
        target->setData(column, Qt::BackgroundRole, marked ? QVariant(palette().highlight()) : QVariant());
        target->setData(column, Qt::ForegroundRole, marked ? QVariant(palette().highlightedText()) : QVariant());
    }
}

// The base class keeps the state that scrolls the view while a drag nears
// its edge; what may be dropped and what a drop does is the window's.
void KeyedTreeWidget::dragEnterEvent(QDragEnterEvent *event)
{
    QTreeWidget::dragEnterEvent(event);
    setState(DraggingState);
    event->ignore();
    Q_EMIT dragMoved(event);
}

void KeyedTreeWidget::dragMoveEvent(QDragMoveEvent *event)
{
    QTreeWidget::dragMoveEvent(event);
    event->ignore();
    Q_EMIT dragMoved(event);
}

// The pointer left the control: nothing lies under it any more.
void KeyedTreeWidget::dragLeaveEvent(QDragLeaveEvent *event)
{
    QTreeWidget::dragLeaveEvent(event);
    setDropHighlight(nullptr);
}

void KeyedTreeWidget::dropEvent(QDropEvent *event)
{
    stopAutoScroll();
    setState(NoState);
    event->ignore();
    Q_EMIT dropped(event);
    viewport()->update();
}

QMimeData *KeyedTreeWidget::keysData(const QStringList &keyList)
{
    auto *data = new QMimeData;
    data->setData(KeysMimeType, keyList.join(u'\n').toUtf8());
    return data;
}

std::optional<QStringList> KeyedTreeWidget::draggedKeys(const QMimeData &data)
{
    if (!data.hasFormat(KeysMimeType))
        return std::nullopt;
    const QStringList keyList = QString::fromUtf8(data.data(KeysMimeType)).split(u'\n');
    for (const QString &key : keyList)
        if (!keys::isWellFormedKey(key))
            return std::nullopt;
    return keyList;
}

QMimeData *KeyedTreeWidget::dragData() const
{
    const QList<QTreeWidgetItem *> items = draggedItems();
    return items.isEmpty() ? nullptr : mimeData(items);
}

// The items keep their texts in members of their own, which the base class
// does not see: it would hand out no data for them, and the drag would not
// start.
QMimeData *KeyedTreeWidget::mimeData(const QList<QTreeWidgetItem *> &items) const
{
    QStringList keyList;
    for (const QTreeWidgetItem *item : items)
        keyList << keyOf(item);
    return keysData(keyList);
}

QList<QTreeWidgetItem *> KeyedTreeWidget::draggedItems() const
{
    QList<QTreeWidgetItem *> items;
    for (QTreeWidgetItemIterator it(const_cast<KeyedTreeWidget *>(this), QTreeWidgetItemIterator::Selected); *it; ++it)
        items << *it;
    return items;
}

void KeyedTreeWidget::startDrag(Qt::DropActions supportedActions)
{
    QMimeData *carried = dragData();
    if (!carried)
        return;
    auto *drag = new QDrag(this);
    drag->setMimeData(carried);
    drag->setPixmap(m_dragIcon);
    drag->exec(supportedActions, Qt::MoveAction);
    Q_EMIT dragFinished();
}

} // namespace vorla
