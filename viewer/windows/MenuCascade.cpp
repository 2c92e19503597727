#include "viewer/windows/MenuCascade.h"

#include "viewer/windows/frmMenu.h"

#include <QPoint>
#include <QWidget>

namespace phone {

MenuCascade::MenuCascade(QWidget &bar) : m_bar(bar) {}

frmMenu *MenuCascade::openWindow(int level, QPoint place, int groupId)
{
    auto *window = new frmMenu(*this);
    frmMenus[level] = window;
    window->move(place);
    window->frmIndex = qint16(level);
    if (!window->showGroup(groupId))
        return nullptr;
    if (MenuNumber < level)
        MenuNumber = qint16(level);
    return window;
}

frmMenu *MenuCascade::windowAt(int level) const
{
    return level >= 0 && level <= LastLevel ? frmMenus.at(level).data() : nullptr;
}

frmMenu *MenuCascade::parentOf(const frmMenu &menu) const
{
    return menu.frmIndex > 0 ? windowAt(menu.frmIndex - 1) : nullptr;
}

frmMenu *MenuCascade::childOf(const frmMenu &menu) const
{
    return windowAt(menu.frmIndex + 1);
}

void MenuCascade::closeDeeperThan(const frmMenu &menu)
{
    for (int n = menu.frmIndex + 1; n <= MenuNumber && n <= LastLevel; ++n)
        if (frmMenu *window = frmMenus.at(n))
            window->close();
}

void MenuCascade::closeAll()
{
    for (const QPointer<frmMenu> &window : frmMenus)
        if (window)
            window->close();
}

void MenuCascade::returnToBar()
{
    m_bar.activateWindow();
}

void MenuCascade::boxClosed(bool closed) const
{
    if (m_boxClosed)
        m_boxClosed(closed);
}

bool MenuCascade::holdsWindow(const QWindow *window) const
{
    for (const QPointer<frmMenu> &menu : frmMenus)
        if (menu && menu->windowHandle() == window)
            return true;
    return false;
}

} // namespace phone
