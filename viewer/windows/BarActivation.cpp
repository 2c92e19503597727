#include "viewer/windows/BarActivation.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include <utility>

namespace phone {

BarActivation::BarActivation(QWidget &bar, std::function<bool(const QWindow *)> isMenu, std::function<void()> turned)
    : m_bar(bar), m_isMenu(std::move(isMenu)), m_turned(std::move(turned))
{
    connect(qApp, &QGuiApplication::focusWindowChanged, this, &BarActivation::focusWindowChanged);
}

bool BarActivation::isBar(const QWindow *window) const
{
    return window && window == m_bar.windowHandle();
}

void BarActivation::barPressed()
{
    // A bar that already has the focus gets no activation from the press.
    m_pressAwaitsActivation = !isBar(QGuiApplication::focusWindow());
}

void BarActivation::setBoxJustClosed(bool closed)
{
    m_boxJustClosed = closed;
}

void BarActivation::focusWindowChanged(QWindow *window)
{
    if (!isBar(window)) {
        if (!window || !m_isMenu(window))
            m_pressAwaitsActivation = false;
        if (window) {
            m_lastFocus = window;
            m_focusWasElsewhere = true;
        }
        return;
    }
    const bool pressed = std::exchange(m_pressAwaitsActivation, false) || std::exchange(m_boxJustClosed, false);
    const bool returned = m_focusWasElsewhere && (!m_lastFocus || !m_lastFocus->isVisible());
    m_lastFocus = nullptr;
    m_focusWasElsewhere = false;
    if (!pressed && !returned)
        m_turned();
}

} // namespace phone
