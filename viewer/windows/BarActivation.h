#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;
class QWindow;

namespace phone {

// Tells when the user turns to the bar, which closes the cascade: the focus
// arriving at the bar from another program, or from one of the viewer's
// windows that is still open. Two arrivals are no such turn:
// - the activation that a press on the bar brings with it. It can arrive
//   after the click has already opened the root menu (without a window
//   manager it always does), even after that menu took the focus, and the
//   press itself closed the menus;
// - the focus coming back to the bar because the window that held it has
//   closed: the memo window after 更新, OK or 閉じる, a submenu that the
//   window manager had focused when it was clicked.
class BarActivation final : public QObject {
public:
    // isMenu tells the windows of the cascade.
    BarActivation(QWidget &bar, std::function<bool(const QWindow *)> isMenu, std::function<void()> turned);

    // A mouse press on the bar; the bar closes the menus itself.
    void barPressed();
    // A box or dialog opened from a menu window has closed (true), and the
    // menu window asked for the keyboard back. The window manager may hand
    // the keyboard to the bar after that request: the next arrival at the bar
    // is no turn either, until the keys were used in the menu window (false).
    void setBoxJustClosed(bool closed);

private:
    void focusWindowChanged(QWindow *window);
    bool isBar(const QWindow *window) const;

    QWidget &m_bar;
    std::function<bool(const QWindow *)> m_isMenu;
    std::function<void()> m_turned;
    // The last of the viewer's windows other than the bar that held the
    // focus; it may have closed since.
    QPointer<QWindow> m_lastFocus;
    bool m_focusWasElsewhere = false;
    bool m_pressAwaitsActivation = false;
    bool m_boxJustClosed = false;
};

} // namespace phone
