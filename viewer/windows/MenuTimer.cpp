#include "viewer/windows/MenuTimer.h"

#include <QTimer>

namespace phone {

namespace {

class QtMenuTimer final : public MenuTimer {
public:
    QtMenuTimer(MenuTimerKind kind, std::function<void()> action)
    {
        m_timer.setSingleShot(kind == MenuTimerKind::SingleShot);
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, std::move(action));
    }

    // Starting a running timer starts it again with the new interval.
    void start(int intervalMs) override { m_timer.start(intervalMs); }
    void stop() override { m_timer.stop(); }

private:
    QTimer m_timer;
};

MenuTimerMaker &testMaker()
{
    static MenuTimerMaker maker;
    return maker;
}

} // namespace

std::unique_ptr<MenuTimer> makeMenuTimer(MenuTimerKind kind, std::function<void()> action)
{
    if (const MenuTimerMaker &maker = testMaker())
        return maker(kind, std::move(action));
    return std::make_unique<QtMenuTimer>(kind, std::move(action));
}

void setMenuTimersForTesting(MenuTimerMaker maker)
{
    testMaker() = std::move(maker);
}

} // namespace phone
