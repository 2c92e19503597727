#include "manager/windows/MemberList.h"

#include "common/core/DirectoryStore.h"
#include "manager/windows/GroupTree.h"
#include "common/core/Keys.h"
#include "manager/windows/MemberImages.h"
#include "manager/windows/frmMainTexts.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QStringList>
#include <QStyledItemDelegate>

#include <exception>

namespace vorla {

namespace {

enum Column { NameColumn, KindColumn, NumberColumn, MemoColumn, ColumnCount };

// Repaints once when the fill is over instead of after every item.
class UpdatesPaused {
public:
    explicit UpdatesPaused(QWidget &widget) : m_widget(widget), m_wasEnabled(widget.updatesEnabled())
    {
        m_widget.setUpdatesEnabled(false);
    }
    ~UpdatesPaused() { m_widget.setUpdatesEnabled(m_wasEnabled); }
    UpdatesPaused(const UpdatesPaused &) = delete;
    UpdatesPaused &operator=(const UpdatesPaused &) = delete;

private:
    QWidget &m_widget;
    bool m_wasEnabled;
};

// A null text (a null memo above all) shows as empty.
QString textOf(const QSqlQuery &query, int column)
{
    const QVariant value = query.value(column);
    return value.isNull() ? QString() : value.toString();
}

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

bool MemberListWidget::fill(const QString &path, int filterId)
{
    UpdatesPaused paused(*this);
    clear();
    QList<QTreeWidgetItem *> items;
    try {
        // Only the fields the list shows: the driver converts every selected
        // field of every row, and a group may hold thousands of members.
        DirectoryStore store(path);
        QSqlQuery &members = store.run(QStringLiteral("SELECT ID, Name, PhoneNumber, Memo FROM tblMember "
                                                      "WHERE ParentID=? ORDER BY SortNumber ASC, ID ASC"),
                                       {filterId});
        const QIcon memberIcon = m_images.icon(MemberImages::Member);
        while (members.next()) {
            items.append(new KeyedItem(int(members.value(0).toLongLong()), keys::MemberSuffix, memberIcon,
                                       {textOf(members, 1), frmMainTexts::KindMember, textOf(members, 2),
                                        textOf(members, 3)}));
        }
        members.finish();
        addTopLevelItems(items);
        items.clear();

        QSqlQuery &groups = store.run(
            QStringLiteral("SELECT ID, Name FROM tblGroup WHERE ParentID=? ORDER BY SortNumber ASC, ID ASC"), {filterId});
        const QIcon groupIcon = m_images.icon(MemberImages::CloseGroup);
        while (groups.next()) {
            items.append(new KeyedItem(int(groups.value(0).toLongLong()), keys::GroupSuffix, groupIcon,
                                       {textOf(groups, 1), frmMainTexts::KindGroup, QString(), QString()}));
        }
        groups.finish();
        addTopLevelItems(items);
        return true;
    } catch (const std::exception &) {
        // The rows read before the failure are listed.
        addTopLevelItems(items);
        return false;
    }
}

void MemberListWidget::keyPressEvent(QKeyEvent *event)
{
    setDropHighlight(nullptr);
    QTreeWidget::keyPressEvent(event);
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
