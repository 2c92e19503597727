#include "KeyedTreeWidget.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMetaProperty>
#include <QMimeData>
#include <QStringList>
#include <QStyledItemDelegate>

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

KeyedTreeWidget::KeyedTreeWidget(const QPixmap &dragIcon, QWidget *parent)
    : QTreeWidget(parent), m_dragIcon(dragIcon)
{
    setItemDelegateForColumn(0, new LabelEditDelegate(*this));
    setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    setAcceptDrops(true);
    setDropIndicatorShown(false);
}

QString KeyedTreeWidget::keyOf(const QTreeWidgetItem *item)
{
    return item ? item->data(0, KeyRole).toString() : QString();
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

QMimeData *KeyedTreeWidget::mimeData(const QList<QTreeWidgetItem *> &items) const
{
    QMimeData *dragged = QTreeWidget::mimeData(items);
    if (!dragged)
        return nullptr;
    QStringList keyList;
    for (const QTreeWidgetItem *item : items)
        keyList << keyOf(item);
    dragged->setData(KeysMimeType, keyList.join(u'\n').toUtf8());
    return dragged;
}

void KeyedTreeWidget::startDrag(Qt::DropActions supportedActions)
{
    const QList<QTreeWidgetItem *> items = selectedItems();
    if (items.isEmpty())
        return;
    auto *drag = new QDrag(this);
    drag->setMimeData(mimeData(items));
    drag->setPixmap(m_dragIcon);
    drag->exec(supportedActions, Qt::MoveAction);
}
