#include "viewer/windows/ParallelLists.h"

#include <QListWidget>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyledItemDelegate>

#include <algorithm>
#include <utility>

namespace phone {

namespace {

// Draws the rows of a list as usual, all of one given height.
class FixedRowHeight final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void setHeight(int height) { m_height = height; }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(m_height);
        return size;
    }

private:
    int m_height = 0;
};

// The height a list's own delegate gives a row of text in its font.
int naturalRowHeight(const QListWidget &list)
{
    QStyleOptionViewItem option;
    option.initFrom(&list);
    option.font = list.font();
    option.fontMetrics = QFontMetrics(list.font());
    option.features = QStyleOptionViewItem::HasDisplay;
    option.text = QStringLiteral("Ag");
    return QStyledItemDelegate().sizeHint(option, QModelIndex()).height();
}

} // namespace

ParallelLists::ParallelLists(QObject *parent) : QObject(parent) {}

void ParallelLists::add(QListWidget *list)
{
    m_lists.append(list);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Without the bar a text wider than its list is cut at the edge, as a
    // list box cuts it, rather than shortened to "…" (which the narrow memo
    // mark column would show as nothing at all).
    list->setTextElideMode(Qt::ElideNone);
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    list->setUniformItemSizes(true);
    list->setItemDelegate(new FixedRowHeight(list));
    updateRowHeight();
    connect(list->verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this, list](int value) { scrollTo(list, value); });
    connect(list, &QListWidget::currentRowChanged, this, &ParallelLists::selectRow);
    connect(list, &QListWidget::itemSelectionChanged, this, [this, list] { keepSelection(list); });
}

void ParallelLists::updateRowHeight()
{
    int height = 0;
    for (const QListWidget *list : std::as_const(m_lists))
        height = std::max(height, naturalRowHeight(*list));
    for (QListWidget *list : std::as_const(m_lists)) {
        static_cast<FixedRowHeight *>(list->itemDelegate())->setHeight(height);
        list->doItemsLayout();
    }
}

void ParallelLists::scrollTo(const QListWidget *source, int value)
{
    // A list whose range is not yet up to date would clamp the value and
    // pull the others back; the first value wins.
    if (m_syncing)
        return;
    m_syncing = true;
    for (QListWidget *list : std::as_const(m_lists))
        if (list != source && !list->isHidden())
            list->verticalScrollBar()->setValue(value);
    m_syncing = false;
}

void ParallelLists::selectRow(int row)
{
    if (row < 0)
        return;
    for (QListWidget *list : std::as_const(m_lists)) {
        if (row >= list->count())
            continue;
        const QSignalBlocker blocker(list);
        if (list->currentRow() != row)
            list->setCurrentRow(row);
        if (!list->item(row)->isSelected())
            list->item(row)->setSelected(true);
    }
}

void ParallelLists::keepSelection(QListWidget *list)
{
    // A Ctrl+click can take the selection off the current row in one list.
    if (list->currentRow() >= 0 && list->selectedItems().isEmpty())
        selectRow(list->currentRow());
}

} // namespace phone
