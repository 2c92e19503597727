#include "viewer/windows/MenuAccessibility.h"

#include "viewer/windows/MenuCanvas.h"
#include "viewer/windows/ScrollMarker.h"
#include "viewer/windows/ViewerTexts.h"
#include "viewer/windows/frmMenu.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QAccessibleWidget>
#include <QAction>
#include <QHash>
#include <QLabel>
#include <QMenuBar>
#include <QPointer>
#include <QWindow>

namespace phone {

namespace {

// The click of an assistive technology: the first action is the one a
// screen reader's "activate" does.
const QString ClickAction = QStringLiteral("click");

// The property that marks the bar's spacer entry.
const char *const SpacerProperty = "kobaruBarSpacer";

QString rowName(const MenuRowControls &row)
{
    if (row.lneSeparetorVisible || !row.lblMemberVisible)
        return {};
    // As the row reads: the name, and beside it the number where one is
    // shown (a group's blank number and a link's hidden one say nothing).
    const QString number = row.lblNumberVisible ? row.lblNumber.trimmed() : QString();
    return number.isEmpty() ? row.lblMember : row.lblMember + u' ' + number;
}

QString memoDescription(const MenuRowControls &row)
{
    if (!row.imgNoteVisible || row.lneSeparetorVisible)
        return {};
    switch (row.imgNote) {
    case MemoIcon::Blue:
        return texts::menu::MemoRecent;
    case MemoIcon::Yellow:
        return texts::menu::MemoThisWeek;
    case MemoIcon::Red:
        return texts::menu::MemoOlder;
    }
    return {};
}

frmMenu *menuOf(const QWidget *canvas)
{
    return canvas ? qobject_cast<frmMenu *>(canvas->parentWidget()) : nullptr;
}

class MenuRowAccessible;

// The canvas: a menu whose children are the TEL and FAX lines, the upper
// scroll marker, the rows, and the lower marker, in the order they stand.
class MenuCanvasAccessible final : public QAccessibleWidget {
public:
    explicit MenuCanvasAccessible(MenuCanvas *canvas) : QAccessibleWidget(canvas, QAccessible::PopupMenu) {}
    ~MenuCanvasAccessible() override
    {
        for (QAccessible::Id id : std::as_const(m_rows))
            QAccessible::deleteAccessibleInterface(id);
    }

    frmMenu *menu() const { return menuOf(widget()); }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && menu())
            return menu()->groupName();
        return QAccessibleWidget::text(t);
    }

    int childCount() const override
    {
        const frmMenu *window = menu();
        if (!window)
            return 0;
        return int(leading().size() + window->rowCount() + trailing().size());
    }

    QAccessibleInterface *child(int index) const override
    {
        const frmMenu *window = menu();
        if (!window || index < 0)
            return nullptr;
        const QList<QWidget *> before = leading();
        if (index < before.size())
            return QAccessible::queryAccessibleInterface(before.at(index));
        const qsizetype row = index - before.size();
        if (row < window->rowCount())
            return rowInterface(row);
        const QList<QWidget *> after = trailing();
        const qsizetype rest = row - window->rowCount();
        return rest < after.size() ? QAccessible::queryAccessibleInterface(after.at(rest)) : nullptr;
    }

    int indexOfChild(const QAccessibleInterface *child) const override;

    QAccessibleInterface *childAt(int x, int y) const override
    {
        const int count = childCount();
        for (int i = 0; i < count; ++i)
            if (QAccessibleInterface *found = child(i); found && found->rect().contains(x, y))
                return found;
        return nullptr;
    }

    QAccessibleInterface *focusChild() const override
    {
        const frmMenu *window = menu();
        if (!window)
            return nullptr;
        for (qsizetype i = 0; i < window->rowCount(); ++i)
            if (window->isPointed(i))
                return rowInterface(i);
        return nullptr;
    }

    QAccessibleInterface *rowInterface(qsizetype row) const;

private:
    // The controls that stand before the rows and after them; a hidden one
    // is none.
    QList<QWidget *> leading() const
    {
        QList<QWidget *> found;
        if (frmMenu *window = menu())
            for (QWidget *control : {static_cast<QWidget *>(window->lblPhone), static_cast<QWidget *>(window->lblFax),
                                     static_cast<QWidget *>(window->imgUpDown[0])})
                if (!control->isHidden())
                    found << control;
        return found;
    }
    QList<QWidget *> trailing() const
    {
        QList<QWidget *> found;
        if (frmMenu *window = menu(); window && !window->imgUpDown[1]->isHidden())
            found << window->imgUpDown[1];
        return found;
    }

    mutable QHash<qsizetype, QAccessible::Id> m_rows;
};

// One painted row. It has no object of its own: the canvas keeps it by the
// row's index, and it reads the row anew each time it is asked.
class MenuRowAccessible final : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    MenuRowAccessible(MenuCanvas *canvas, qsizetype row) : m_canvas(canvas), m_row(row) {}

    bool isValid() const override
    {
        const frmMenu *window = menuOf(m_canvas);
        return window && m_row < window->rowCount();
    }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override
    {
        const frmMenu *menu = menuOf(m_canvas);
        return menu ? menu->windowHandle() : nullptr;
    }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(m_canvas.data()); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return {};
        const MenuRowControls &row = menuOf(m_canvas)->row(m_row);
        switch (t) {
        case QAccessible::Name:
            return rowName(row);
        case QAccessible::Description:
            return memoDescription(row);
        default:
            return {};
        }
    }
    void setText(QAccessible::Text, const QString &) override {}

    QRect rect() const override
    {
        const frmMenu *menu = menuOf(m_canvas);
        if (!isValid() || !menu->isRowInView(m_row))
            return {};
        const QRect place = menu->backgroundRect(m_row);
        return QRect(menu->mapToGlobal(place.topLeft()), place.size());
    }

    QAccessible::Role role() const override
    {
        if (isValid() && menuOf(m_canvas)->row(m_row).lneSeparetorVisible)
            return QAccessible::Separator;
        return QAccessible::MenuItem;
    }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid()) {
            state.invisible = true;
            return state;
        }
        const frmMenu *menu = menuOf(m_canvas);
        const MenuRowControls &row = menu->row(m_row);
        state.offscreen = !menu->isVisible() || !menu->isRowInView(m_row);
        if (row.lneSeparetorVisible)
            return state;
        state.focusable = true;
        state.selectable = true;
        state.selected = menu->isPointed(m_row);
        state.focused = state.selected;
        // A group's row opens a window of its own. AT-SPI learns of that
        // through Qt only as an expandable object.
        state.hasPopup = row.imgParentVisible;
        state.expandable = row.imgParentVisible;
        state.expanded = menu->isRowOpen(m_row);
        state.collapsed = state.expandable && !state.expanded;
        return state;
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this) : nullptr;
    }

    QStringList actionNames() const override
    {
        if (!isValid() || menuOf(m_canvas)->row(m_row).lneSeparetorVisible)
            return {};
        return {ClickAction, pressAction()};
    }
    void doAction(const QString &actionName) override
    {
        if (!actionNames().contains(actionName))
            return;
        // After the answer: a member's memo window is modal, and the caller
        // waits for the answer while it is open.
        QMetaObject::invokeMethod(
            m_canvas.data(),
            [canvas = m_canvas, row = m_row] {
                if (frmMenu *menu = menuOf(canvas); menu && row < menu->rowCount())
                    menu->clickRow(row);
            },
            Qt::QueuedConnection);
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

    qsizetype row() const { return m_row; }
    const QWidget *canvas() const { return m_canvas.data(); }

private:
    QPointer<MenuCanvas> m_canvas;
    qsizetype m_row;
};

int MenuCanvasAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    const frmMenu *window = menu();
    if (!window || !child)
        return -1;
    if (const auto *row = dynamic_cast<const MenuRowAccessible *>(child))
        return row->canvas() == widget() ? int(leading().size() + row->row()) : -1;
    QWidget *control = qobject_cast<QWidget *>(child->object());
    const QList<QWidget *> before = leading();
    if (const qsizetype at = before.indexOf(control); at >= 0)
        return int(at);
    if (const qsizetype at = trailing().indexOf(control); at >= 0)
        return int(before.size() + window->rowCount() + at);
    return -1;
}

QAccessibleInterface *MenuCanvasAccessible::rowInterface(qsizetype row) const
{
    if (const auto known = m_rows.constFind(row); known != m_rows.cend())
        return QAccessible::accessibleInterface(*known);
    auto *created = new MenuRowAccessible(static_cast<MenuCanvas *>(widget()), row);
    m_rows.insert(row, QAccessible::registerAccessibleInterface(created));
    return created;
}

// A scroll marker: a button that scrolls one row.
class ScrollMarkerAccessible final : public QAccessibleWidget {
public:
    explicit ScrollMarkerAccessible(ScrollMarker *marker) : QAccessibleWidget(marker, QAccessible::PushButton) {}

    QStringList actionNames() const override { return {ClickAction, pressAction()}; }
    void doAction(const QString &actionName) override
    {
        if (!actionNames().contains(actionName))
            return;
        QMetaObject::invokeMethod(
            widget(),
            [marker = QPointer<ScrollMarker>(static_cast<ScrollMarker *>(widget()))] {
                if (marker)
                    marker->scrollOnce();
            },
            Qt::QueuedConnection);
    }
};

// The bar's spacer: a separator between its entries. The bar's own
// interface asks for it by its action and lists it where it stands.
class BarSpacerAccessible final : public QAccessibleObject {
public:
    explicit BarSpacerAccessible(QAction *spacer) : QAccessibleObject(spacer) {}

    QMenuBar *bar() const
    {
        if (const auto *spacer = qobject_cast<QAction *>(object()))
            for (QObject *holder : spacer->associatedObjects())
                if (auto *found = qobject_cast<QMenuBar *>(holder))
                    return found;
        return nullptr;
    }

    QWindow *window() const override
    {
        const QMenuBar *holder = bar();
        return holder ? holder->window()->windowHandle() : nullptr;
    }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(bar()); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text) const override { return {}; }
    QAccessible::Role role() const override { return QAccessible::Separator; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.disabled = true;
        const QMenuBar *holder = bar();
        state.invisible = !holder || !holder->isVisible();
        return state;
    }
    QRect rect() const override
    {
        QMenuBar *holder = bar();
        if (!holder)
            return {};
        const QRect place = holder->actionGeometry(static_cast<QAction *>(object()));
        return QRect(holder->mapToGlobal(place.topLeft()), place.size());
    }
};

QAccessibleInterface *viewerInterfaceFor(const QString &, QObject *object)
{
    if (auto *action = qobject_cast<QAction *>(object); action && action->property(SpacerProperty).toBool())
        return new BarSpacerAccessible(action);
    // Neither class has a meta-object of its own, so they are told apart
    // by their type rather than by the class name Qt hands over.
    if (auto *canvas = dynamic_cast<MenuCanvas *>(object))
        return new MenuCanvasAccessible(canvas);
    if (auto *marker = dynamic_cast<ScrollMarker *>(object))
        return new ScrollMarkerAccessible(marker);
    return nullptr;
}

MenuCanvasAccessible *menuInterface(MenuCanvas &canvas)
{
    if (!QAccessible::isActive())
        return nullptr;
    auto *menu = dynamic_cast<MenuCanvasAccessible *>(QAccessible::queryAccessibleInterface(&canvas));
    return menu && menu->menu() ? menu : nullptr;
}

} // namespace

void installMenuAccessibility()
{
    static const bool installed = [] {
        QAccessible::installFactory(viewerInterfaceFor);
        return true;
    }();
    Q_UNUSED(installed);
}

void announceMarkedRow(MenuCanvas &canvas, qsizetype row)
{
    if (!QAccessible::isActive())
        return;
    auto *menu = dynamic_cast<MenuCanvasAccessible *>(QAccessible::queryAccessibleInterface(&canvas));
    if (!menu || !menu->menu() || row < 0 || row >= menu->menu()->rowCount())
        return;
    QAccessibleInterface *marked = menu->rowInterface(row);
    QAccessibleEvent focus(marked, QAccessible::Focus);
    QAccessible::updateAccessibility(&focus);
    QAccessibleEvent selection(marked, QAccessible::Selection);
    QAccessible::updateAccessibility(&selection);
}

void announceRowOpened(MenuCanvas &canvas, qsizetype row)
{
    MenuCanvasAccessible *menu = menuInterface(canvas);
    if (!menu || row < 0 || row >= menu->menu()->rowCount())
        return;
    QAccessible::State changed;
    changed.expanded = true;
    changed.collapsed = true;
    QAccessibleStateChangeEvent event(menu->rowInterface(row), changed);
    QAccessible::updateAccessibility(&event);
}

RowsInView rowsInView(const frmMenu &menu)
{
    // The rows stand in their order, so those in view follow each other.
    RowsInView found;
    while (found.first < menu.rowCount() && !menu.isRowInView(found.first))
        ++found.first;
    found.end = found.first;
    while (found.end < menu.rowCount() && menu.isRowInView(found.end))
        ++found.end;
    return found;
}

void announceRowsMoved(MenuCanvas &canvas, RowsInView before)
{
    MenuCanvasAccessible *menu = menuInterface(canvas);
    if (!menu)
        return;
    const RowsInView after = rowsInView(*menu->menu());
    const auto within = [](const RowsInView &rows, qsizetype row) { return row >= rows.first && row < rows.end; };
    const auto tell = [&](const RowsInView &rows, QAccessible::Event type, const RowsInView &other) {
        for (qsizetype row = rows.first; row < rows.end; ++row)
            if (!within(other, row)) {
                QAccessibleEvent event(menu->rowInterface(row), type);
                QAccessible::updateAccessibility(&event);
            }
    };
    tell(before, QAccessible::ObjectHide, after);
    tell(after, QAccessible::ObjectShow, before);
    QAccessibleEvent shown(menu, QAccessible::VisibleDataChanged);
    QAccessible::updateAccessibility(&shown);
}

void markBarSpacer(QAction &spacer)
{
    installMenuAccessibility();
    spacer.setProperty(SpacerProperty, true);
}

} // namespace phone
