#include "viewer/windows/FindAccessibility.h"

#include "viewer/windows/ViewerTexts.h"
#include "viewer/windows/frmFind.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QWindow>

#include <array>

namespace phone {

namespace {

// The lists that stand side by side, left to right, as the table's columns:
// the memo mark, the group, the name, the number. The ID list is never shown.
constexpr std::array<int, 4> ColumnLists{5, 1, 3, 4};
constexpr int ColumnCount = int(ColumnLists.size());

QString columnTitle(const frmFind &find, int column)
{
    // The memo mark's column has no heading; it is named for what it marks.
    return column == 0 ? texts::find::MemoMark : find.lblMemberInfo.at(std::size_t(column - 1))->text();
}

QListWidget *columnList(const frmFind &find, int column)
{
    return find.lstControl.at(std::size_t(ColumnLists.at(std::size_t(column))));
}

class SearchTableAccessible;

// A heading of the table or one of its cells; header cells have row -1.
class SearchCellAccessible final : public QAccessibleInterface, public QAccessibleTableCellInterface {
public:
    SearchCellAccessible(frmFind *find, int row, int column) : m_find(find), m_row(row), m_column(column) {}

    bool isValid() const override
    {
        return m_find && m_column < ColumnCount && m_row < columnList(*m_find, m_column)->count();
    }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_find ? m_find->windowHandle() : nullptr; }
    QAccessibleInterface *parent() const override;
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name || !isValid())
            return {};
        if (m_row < 0)
            return columnTitle(*m_find, m_column);
        return columnList(*m_find, m_column)->item(m_row)->text();
    }
    void setText(QAccessible::Text, const QString &) override {}

    QRect rect() const override
    {
        if (!isValid())
            return {};
        if (m_row < 0) {
            const QWidget *heading = m_column == 0 ? static_cast<QWidget *>(columnList(*m_find, 0))
                                                   : m_find->lblMemberInfo.at(std::size_t(m_column - 1));
            return QRect(heading->mapToGlobal(QPoint(0, 0)),
                         m_column == 0 ? QSize(heading->width(), 0) : heading->size());
        }
        const QListWidget *list = columnList(*m_find, m_column);
        const QRect place = list->visualItemRect(list->item(m_row));
        return QRect(list->viewport()->mapToGlobal(place.topLeft()), place.size());
    }

    QAccessible::Role role() const override { return m_row < 0 ? QAccessible::ColumnHeader : QAccessible::Cell; }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid()) {
            state.invisible = true;
            return state;
        }
        if (m_row < 0)
            return state;
        const QListWidget *list = columnList(*m_find, m_column);
        const QRect place = list->visualItemRect(list->item(m_row));
        state.offscreen = !list->isVisible() || !list->viewport()->rect().intersects(place);
        state.selectable = true;
        state.focusable = true;
        state.selected = list->currentRow() == m_row;
        state.focused = state.selected && list->hasFocus();
        return state;
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::TableCellInterface ? static_cast<QAccessibleTableCellInterface *>(this) : nullptr;
    }

    bool isSelected() const override { return isValid() && columnList(*m_find, m_column)->currentRow() == m_row; }
    QList<QAccessibleInterface *> columnHeaderCells() const override;
    QList<QAccessibleInterface *> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return m_column; }
    int rowIndex() const override { return m_row; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface *table() const override { return parent(); }

private:
    QPointer<frmFind> m_find;
    int m_row;
    int m_column;
};

// The memo mark's list, which comes first in the window and in the Tab
// order, answers for the four lists as one table: a row a hit, a column a
// list, the headings as the column headers.
class SearchTableAccessible final : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    SearchTableAccessible(QListWidget *list, frmFind *find) : QAccessibleWidget(list, QAccessible::Table), m_find(find)
    {}
    ~SearchTableAccessible() override
    {
        for (QAccessible::Id id : std::as_const(m_cells))
            QAccessible::deleteAccessibleInterface(id);
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TableInterface)
            return static_cast<QAccessibleTableInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text t) const override
    {
        // Named for what the window finds, as its caption says.
        if (t == QAccessible::Name && m_find)
            return m_find->windowTitle();
        return QAccessibleWidget::text(t);
    }

    // The headers first, then the cells row by row.
    int childCount() const override { return ColumnCount * (rowCount() + 1); }
    QAccessibleInterface *child(int index) const override
    {
        if (index < 0 || index >= childCount())
            return nullptr;
        return cell(index / ColumnCount - 1, index % ColumnCount);
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        const QAccessibleTableCellInterface *cellOf = child ? const_cast<QAccessibleInterface *>(child)
                                                                  ->tableCellInterface()
                                                            : nullptr;
        if (!cellOf || child->parent() != this)
            return -1;
        return (cellOf->rowIndex() + 1) * ColumnCount + cellOf->columnIndex();
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        for (int i = 0; i < childCount(); ++i)
            if (QAccessibleInterface *found = child(i); found && found->rect().contains(x, y))
                return found;
        return nullptr;
    }
    QAccessibleInterface *focusChild() const override
    {
        if (!m_find)
            return nullptr;
        for (int column = 0; column < ColumnCount; ++column)
            if (const QListWidget *list = columnList(*m_find, column); list->hasFocus() && list->currentRow() >= 0)
                return cell(list->currentRow(), column);
        return nullptr;
    }

    QAccessibleInterface *cell(int row, int column) const
    {
        const int key = (row + 1) * ColumnCount + column;
        if (const auto known = m_cells.constFind(key); known != m_cells.cend())
            return QAccessible::accessibleInterface(*known);
        auto *created = new SearchCellAccessible(m_find, row, column);
        m_cells.insert(key, QAccessible::registerAccessibleInterface(created));
        return created;
    }

    QAccessibleInterface *caption() const override { return nullptr; }
    QAccessibleInterface *summary() const override { return nullptr; }
    QAccessibleInterface *cellAt(int row, int column) const override
    {
        if (row < 0 || row >= rowCount() || column < 0 || column >= ColumnCount)
            return nullptr;
        return cell(row, column);
    }
    int selectedCellCount() const override { return selectedRowCount() * ColumnCount; }
    QList<QAccessibleInterface *> selectedCells() const override
    {
        QList<QAccessibleInterface *> cells;
        for (int row : selectedRows())
            for (int column = 0; column < ColumnCount; ++column)
                cells << cell(row, column);
        return cells;
    }
    QString columnDescription(int column) const override
    {
        return m_find && column >= 0 && column < ColumnCount ? columnTitle(*m_find, column) : QString();
    }
    QString rowDescription(int) const override { return {}; }
    int columnCount() const override { return ColumnCount; }
    int rowCount() const override { return m_find ? columnList(*m_find, 0)->count() : 0; }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return int(selectedRows().size()); }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override
    {
        const int row = m_find ? columnList(*m_find, 0)->currentRow() : -1;
        return row >= 0 ? QList<int>{row} : QList<int>{};
    }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int row) const override { return row >= 0 && selectedRows().contains(row); }
    bool selectRow(int row) override
    {
        if (!m_find || row < 0 || row >= rowCount())
            return false;
        // The lists follow one another's row.
        columnList(*m_find, 0)->setCurrentRow(row);
        return true;
    }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent *) override
    {
        for (QAccessible::Id id : std::as_const(m_cells))
            QAccessible::deleteAccessibleInterface(id);
        m_cells.clear();
    }

private:
    QPointer<frmFind> m_find;
    mutable QHash<int, QAccessible::Id> m_cells;
};

QAccessibleInterface *SearchCellAccessible::parent() const
{
    return m_find ? QAccessible::queryAccessibleInterface(columnList(*m_find, 0)) : nullptr;
}

QList<QAccessibleInterface *> SearchCellAccessible::columnHeaderCells() const
{
    auto *table = dynamic_cast<SearchTableAccessible *>(parent());
    return table ? QList<QAccessibleInterface *>{table->cell(-1, m_column)} : QList<QAccessibleInterface *>{};
}

// The window without the lists the table stands for: a screen reader finds
// one table, not four lists.
class FindWindowAccessible final : public QAccessibleWidget {
public:
    explicit FindWindowAccessible(frmFind *find) : QAccessibleWidget(find, QAccessible::Dialog) {}

    int childCount() const override { return int(shown().size()); }
    QAccessibleInterface *child(int index) const override
    {
        const QList<QAccessibleInterface *> children = shown();
        return index >= 0 && index < children.size() ? children.at(index) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return int(shown().indexOf(const_cast<QAccessibleInterface *>(child)));
    }

private:
    QList<QAccessibleInterface *> shown() const
    {
        const auto *find = static_cast<const frmFind *>(widget());
        QList<QAccessibleInterface *> children;
        const int all = QAccessibleWidget::childCount();
        for (int i = 0; i < all; ++i) {
            QAccessibleInterface *child = QAccessibleWidget::child(i);
            auto *list = child ? qobject_cast<QListWidget *>(child->object()) : nullptr;
            if (list && (list != columnList(*find, 0) || !dynamic_cast<SearchTableAccessible *>(child)))
                continue;
            children << child;
        }
        return children;
    }
};

QAccessibleInterface *findInterfaceFor(const QString &, QObject *object)
{
    if (auto *find = qobject_cast<frmFind *>(object))
        return new FindWindowAccessible(find);
    auto *list = qobject_cast<QListWidget *>(object);
    auto *find = list ? qobject_cast<frmFind *>(list->parentWidget()) : nullptr;
    if (find && list == columnList(*find, 0))
        return new SearchTableAccessible(list, find);
    return nullptr;
}

} // namespace

void installFindAccessibility()
{
    static const bool installed = [] {
        QAccessible::installFactory(findInterfaceFor);
        return true;
    }();
    Q_UNUSED(installed);
}

void serveSearchTable(frmFind &find)
{
    if (!QAccessible::isActive())
        return;
    // While a widget is being built it is still of its base's type, so an
    // interface asked for then was made by Qt's own rules; it goes, and the
    // next question finds the table.
    QAccessibleInterface *made = QAccessible::queryAccessibleInterface(columnList(find, 0));
    if (made && !dynamic_cast<SearchTableAccessible *>(made))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

void announceCurrentHit(frmFind &find)
{
    if (!QAccessible::isActive())
        return;
    auto *table = dynamic_cast<SearchTableAccessible *>(QAccessible::queryAccessibleInterface(columnList(find, 0)));
    if (!table)
        return;
    if (QAccessibleInterface *focused = table->focusChild()) {
        QAccessibleEvent focus(focused, QAccessible::Focus);
        QAccessible::updateAccessibility(&focus);
    }
}

} // namespace phone
