#include "tests/realdisplay/Places.h"

#include "common/ui/Twips.h"
#include "manager/windows/GroupTree.h"
#include "manager/windows/MemberList.h"
#include "manager/windows/frmMain.h"
#include "viewer/logic/MenuLayoutRules.h"
#include "viewer/windows/frmMain.h"
#include "viewer/windows/ScrollMarker.h"
#include "viewer/windows/frmMenu.h"
#include "viewer/windows/frmMenuMetrics.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

namespace {

// A little into the label, past the icon.
constexpr int LabelInset = 28;

QPoint labelPoint(QTreeWidget *view, QTreeWidgetItem *item)
{
    if (!item)
        return {};
    view->scrollToItem(item);
    const QRect cell = view->visualRect(view->indexFromItem(item, 0));
    const QPoint inside(cell.left() + std::min(LabelInset, cell.width() / 2), cell.center().y());
    return view->viewport()->mapTo(view->window(), inside);
}

QAction *actionNamed(const QWidget &owner, const QString &objectName)
{
    return owner.findChild<QAction *>(objectName);
}

} // namespace

QPoint controlCentre(const QWidget &window, const QString &objectName)
{
    const auto *control = window.findChild<QWidget *>(objectName);
    if (!control)
        return {};
    return control->mapTo(&window, control->rect().center());
}

QRect controlRect(const QWidget &window, const QString &objectName)
{
    const auto *control = window.findChild<QWidget *>(objectName);
    if (!control)
        return {};
    return QRect(control->mapTo(&window, QPoint(0, 0)), control->size());
}

ManagerPlaces::ManagerPlaces(const QString &databasePath, QSize clientSize)
    : m_window(std::make_unique<vorla::frmMain>(databasePath))
{
    m_window->show();
    (void)QTest::qWaitForWindowExposed(m_window.get());
    if (clientSize.isValid())
        m_window->resize(clientSize);
    QCoreApplication::processEvents();
}

ManagerPlaces::~ManagerPlaces() = default;

QPoint ManagerPlaces::node(const QString &key) const
{
    return labelPoint(m_window->tvwGroup, m_window->tvwGroup->node(key));
}

QPoint ManagerPlaces::nodeRowEnd(const QString &key) const
{
    QTreeWidgetItem *item = m_window->tvwGroup->node(key);
    if (!item)
        return {};
    const QRect row = m_window->tvwGroup->visualItemRect(item);
    const QRect viewport = m_window->tvwGroup->viewport()->rect();
    return m_window->tvwGroup->viewport()->mapTo(m_window.get(), QPoint(viewport.right() - 8, row.center().y()));
}

QPoint ManagerPlaces::item(const QString &key) const
{
    return labelPoint(m_window->lvwMember, m_window->lvwMember->item(key));
}

QPoint ManagerPlaces::listBlank() const
{
    QWidget *viewport = m_window->lvwMember->viewport();
    return viewport->mapTo(m_window.get(), QPoint(viewport->width() / 3, viewport->height() - 20));
}

QPoint ManagerPlaces::menuBarEntry(const QString &objectName) const
{
    QMenuBar *bar = m_window->menuBar();
    QAction *action = actionNamed(*m_window, objectName);
    if (!action)
        return {};
    return bar->mapTo(m_window.get(), bar->actionGeometry(action).center());
}

QPoint ManagerPlaces::listMenuEntry(const QString &objectName) const
{
    QMenu *menu = m_window->mnuOpList;
    QAction *action = actionNamed(*menu, objectName);
    if (!action)
        action = actionNamed(*m_window, objectName);
    if (!action)
        return {};
    menu->ensurePolished();
    menu->adjustSize();
    return menu->actionGeometry(action).center();
}

void ManagerPlaces::expand(const QString &key)
{
    if (QTreeWidgetItem *item = m_window->tvwGroup->node(key))
        item->setExpanded(true);
}

void ManagerPlaces::choose(const QString &key)
{
    QTreeWidgetItem *item = m_window->tvwGroup->node(key);
    if (!item)
        return;
    m_window->tvwGroup->scrollToItem(item);
    const QRect cell = m_window->tvwGroup->visualRect(m_window->tvwGroup->indexFromItem(item, 0));
    QTest::mouseClick(m_window->tvwGroup->viewport(), Qt::LeftButton, {}, cell.center());
    QCoreApplication::processEvents();
}

QColor ManagerPlaces::highlight() const
{
    return m_window->tvwGroup->palette().color(QPalette::Active, QPalette::Highlight);
}

ViewerPlaces::ViewerPlaces() : m_bar(std::make_unique<phone::frmMain>()) {}

ViewerPlaces::~ViewerPlaces() = default;

QPoint ViewerPlaces::barEntry(const QString &objectName, QSize barSize) const
{
    auto &bar = static_cast<phone::frmMain &>(*m_bar);
    bar.resize(barSize);
    bar.show();
    (void)QTest::qWaitForWindowExposed(&bar);
    QAction *action = actionNamed(bar, objectName);
    if (!action)
        return {};
    return bar.menuBar()->mapTo(&bar, bar.menuBar()->actionGeometry(action).center());
}

QPoint ViewerPlaces::menuRow(int row, const QString &phone, const QString &fax, bool root)
{
    using namespace phone;
    const int top = menu::phoneLinesFor(root, phone, fax).rowsTop() + row * menu::RowHeight;
    return QPoint(menu_metrics::Border + twips::toPixelsX(menu::NameLeft + menu::RowHeight),
                  menu_metrics::Border + twips::toPixelsY(top + menu::RowHeight / 2));
}

QRect ViewerPlaces::noteMark(int row, const QString &phone, const QString &fax, bool root)
{
    using namespace phone;
    const int top = menu::phoneLinesFor(root, phone, fax).rowsTop() + row * menu::RowHeight;
    return twips::toPixels(menu_metrics::NoteLeft, top, menu_metrics::NoteSize, menu::RowHeight)
        .translated(menu_metrics::Border, menu_metrics::Border);
}

ViewerPlaces::Scrolled ViewerPlaces::scrolledMenu(int rowCount, int screenHeight, const QString &phone,
                                                  const QString &fax)
{
    constexpr bool root = false;
    using namespace phone;
    const menu::PhoneLines lines = menu::phoneLinesFor(root, phone, fax);
    // A submenu's room does not depend on where it stands.
    const int limit = menu::heightLimitFor(root, 0, twips::fromPixelsY(screenHeight));
    const menu::Height height = menu::heightFor(root, lines.visibleCount(), lines.rowsTop(), rowCount, limit);
    Scrolled scrolled;
    if (!height.markers)
        return scrolled;
    const auto centreOf = [](int top) {
        return QPoint(menu_metrics::Border + twips::toPixelsX(menu::NameLeft + menu::RowHeight),
                      menu_metrics::Border + twips::toPixelsY(top + menu::RowHeight / 2));
    };
    scrolled.upperMarker = centreOf(height.upperMarkerTop);
    scrolled.lowerMarker = centreOf(height.lowerMarkerTop);
    // The rows start one row down, below the upper marker.
    scrolled.rowZero = centreOf(height.upperMarkerTop + menu::RowHeight);
    scrolled.rowPitch = centreOf(height.upperMarkerTop + 2 * menu::RowHeight).y() - scrolled.rowZero.y();
    scrolled.shownRows = (height.lowerMarkerTop - height.upperMarkerTop - menu::RowHeight) / menu::RowHeight;
    return scrolled;
}

int ViewerPlaces::pointingPauseMs()
{
    return phone::frmMenu::PointingPauseMs;
}

int ViewerPlaces::markerFirstRepeatMs()
{
    return phone::ScrollMarker::MarkerFirstRepeatMs;
}

int ViewerPlaces::markerRepeatMs()
{
    return phone::ScrollMarker::MarkerRepeatMs;
}
