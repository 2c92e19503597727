#include "manager/windows/MemberList.h"

#include "common/core/Keys.h"
#include "manager/windows/MemberImages.h"
#include "manager/windows/frmMainTexts.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QStringList>
#include <QStyledItemDelegate>

#include <algorithm>
#include <utility>

namespace vorla {

namespace {

enum Column { NameColumn, KindColumn, NumberColumn, MemoColumn, ColumnCount };

// A report row is one line high, as its other columns are: a memo of
// several lines shows them side by side, joined by a blank, instead of
// making its row (and, with uniform heights, every row) taller. The item
// keeps the memo as stored.
class MemoColumnDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QString displayText(const QVariant &value, const QLocale &locale) const override
    {
        static const QRegularExpression lineBreak(QStringLiteral("\\r\\n|\\r|\\n"));
        return QStyledItemDelegate::displayText(value.toString().replace(lineBreak, QStringLiteral(" ")), locale);
    }
};

} // namespace

MemberListWidget::MemberListWidget(const MemberImages &images, QWidget *parent)
    : KeyedTreeWidget(images.listDragIcon(), parent), m_images(images)
{
    setColumnCount(ColumnCount);
    setItemDelegateForColumn(MemoColumn, new MemoColumnDelegate(this));
}

QTreeWidgetItem *MemberListWidget::item(const QString &key) const
{
    const KeyMatcher wanted(key);
    for (int row = 0; row < topLevelItemCount(); ++row)
        if (wanted.matches(topLevelItem(row)))
            return topLevelItem(row);
    return nullptr;
}

MemberListWidget::Filling::Filling(MemberListWidget &list)
    : m_list(list), m_updatesWereEnabled(list.updatesEnabled()),
      m_memberIcon(list.m_images.icon(MemberImages::Member)), m_groupIcon(list.m_images.icon(MemberImages::CloseGroup))
{
    m_list.setUpdatesEnabled(false);
    m_list.clear();
}

MemberListWidget::Filling::~Filling()
{
    m_list.addTopLevelItems(m_items);
    m_list.setUpdatesEnabled(m_updatesWereEnabled);
}

void MemberListWidget::Filling::add(ContentsRow &&row)
{
    if (row.kind == RowKind::Member)
        m_items.append(new KeyedItem(row.id, keys::MemberSuffix, m_memberIcon,
                                     {std::move(row.name), frmMainTexts::KindMember, std::move(row.phoneNumber),
                                      std::move(row.memo)}));
    else
        m_items.append(new KeyedItem(row.id, keys::GroupSuffix, m_groupIcon,
                                     {std::move(row.name), frmMainTexts::KindGroup, QString(), QString()}));
}

void MemberListWidget::keyPressEvent(QKeyEvent *event)
{
    setDropHighlight(nullptr);
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (event->key() == Qt::Key_Menu || (event->key() == Qt::Key_F10 && modifiers == Qt::ShiftModifier)) {
        event->accept();
        Q_EMIT menuKeyPressed(menuPlace());
        return;
    }
    if (modifiers == Qt::NoModifier && state() != EditingState) {
        switch (event->key()) {
        case Qt::Key_Delete:
            event->accept();
            Q_EMIT deleteKeyPressed();
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            event->accept();
            Q_EMIT enterKeyPressed();
            return;
        default:
            break;
        }
    }
    QTreeWidget::keyPressEvent(event);
}

QPoint MemberListWidget::menuPlace()
{
    QPoint inside(0, 0);
    if (QTreeWidgetItem *current = currentItem()) {
        scrollToItem(current);
        const QRect cell = visualItemRect(current).intersected(viewport()->rect());
        if (!cell.isEmpty())
            inside = QPoint(cell.left() + std::min(cell.width(), columnWidth(NameColumn)) / 2, cell.center().y());
    }
    return viewport()->mapToGlobal(inside);
}

void MemberListWidget::keyReleaseEvent(QKeyEvent *event)
{
    setDropHighlight(nullptr);
    QTreeWidget::keyReleaseEvent(event);
}

void MemberListWidget::mousePressEvent(QMouseEvent *event)
{
    QTreeWidget::mousePressEvent(event);
    if (event->button() == Qt::RightButton)
        Q_EMIT rightButtonPressed(event->globalPosition().toPoint());
}

void MemberListWidget::mouseReleaseEvent(QMouseEvent *event)
{
    setDropHighlight(nullptr);
    QTreeWidget::mouseReleaseEvent(event);
}

// F2 on another column edits the item's text; a click on another column
// edits nothing.
bool MemberListWidget::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    if (index.column() == NameColumn)
        return KeyedTreeWidget::edit(index, trigger, event);
    if (trigger == EditKeyPressed)
        return KeyedTreeWidget::edit(index.siblingAtColumn(NameColumn), trigger, event);
    return false;
}

} // namespace vorla
