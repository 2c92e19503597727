#pragma once

#include <QPointer>
#include <QtGlobal>

#include <array>
#include <functional>

class QPoint;
class QWidget;
class QWindow;

namespace phone {

class frmMenu;

// The menu windows open below the bar, one a level: entry n of frmMenus is
// the window of level n, and MenuNumber the deepest level opened so far.
// The bar owns it and hands it to each of its menu windows, which find their
// parent and child through it and close the deeper windows through it.
class MenuCascade {
public:
    static constexpr int MenuLevels = 101;
    static constexpr int LastLevel = MenuLevels - 1;

    // bar: the window that the menu windows belong to, and that takes the
    // keyboard back when the root window is left from the keyboard.
    explicit MenuCascade(QWidget &bar);
    Q_DISABLE_COPY_MOVE(MenuCascade)

    std::array<QPointer<frmMenu>, MenuLevels> frmMenus;
    qint16 MenuNumber = 0;

    QWidget &bar() const { return m_bar; }

    // Opens the window of a level with the rows of a group, its corner at
    // place until it is fitted to the screen; the level's entry names it from
    // then on. The new window, or nothing when the group could not be read
    // (the window has then closed and shown why).
    frmMenu *openWindow(int level, QPoint place, int groupId);

    // The window of the level above or below, or nothing.
    frmMenu *parentOf(const frmMenu &menu) const;
    frmMenu *childOf(const frmMenu &menu) const;

    // Closes the windows of the levels below that of menu.
    void closeDeeperThan(const frmMenu &menu);
    void closeAll();
    // Gives the keyboard back to the bar.
    void returnToBar();
    // A box or dialog opened from a menu window has closed (true), or the
    // keys were used in the menu window since (false); the bar hears it
    // through the callback it set.
    void boxClosed(bool closed) const;
    void setBoxClosedCallback(std::function<void(bool)> callback) { m_boxClosed = std::move(callback); }
    bool holdsWindow(const QWindow *window) const;

private:
    frmMenu *windowAt(int level) const;

    QWidget &m_bar;
    std::function<void(bool)> m_boxClosed;
};

} // namespace phone
