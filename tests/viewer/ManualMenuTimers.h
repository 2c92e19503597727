#pragma once

#include "viewer/windows/MenuTimer.h"

#include <QList>
#include <QtGlobal>

#include <algorithm>
#include <functional>
#include <memory>

namespace phone {

// The menu windows' timers on a clock that the test moves itself: no pause
// ends until advance() passes its time, however loaded the machine is.
// Installs itself on construction; Qt's timers come back on destruction.
class ManualMenuTimers {
public:
    ManualMenuTimers() : m_clock(std::make_shared<Clock>())
    {
        setMenuTimersForTesting([clock = m_clock](MenuTimerKind kind, std::function<void()> action) {
            return std::make_unique<Timer>(clock, kind == MenuTimerKind::Repeating, std::move(action));
        });
    }
    ~ManualMenuTimers() { setMenuTimersForTesting({}); }
    ManualMenuTimers(const ManualMenuTimers &) = delete;
    ManualMenuTimers &operator=(const ManualMenuTimers &) = delete;

    // Moves the clock on by ms, running each timer that falls due on the
    // way at its own time, the earliest first.
    void advance(int ms)
    {
        const qint64 end = m_clock->now + ms;
        while (Timer *next = m_clock->nextDueBy(end)) {
            m_clock->now = next->due;
            if (next->repeating)
                next->due += next->interval;
            else
                next->running = false;
            // The action may start or stop any timer, this one included.
            next->action();
        }
        m_clock->now = end;
    }

private:
    struct Timer;
    struct Clock {
        qint64 now = 0;
        QList<Timer *> timers; // in the order they were made
        Timer *nextDueBy(qint64 end) const
        {
            Timer *next = nullptr;
            for (Timer *timer : timers)
                if (timer->running && timer->due <= end && (!next || timer->due < next->due))
                    next = timer;
            return next;
        }
    };
    struct Timer final : MenuTimer {
        Timer(std::shared_ptr<Clock> owner, bool repeats, std::function<void()> run)
            : clock(std::move(owner)), repeating(repeats), action(std::move(run))
        {
            clock->timers.append(this);
        }
        ~Timer() override { clock->timers.removeOne(this); }
        void start(int intervalMs) override
        {
            interval = std::max(intervalMs, 1);
            due = clock->now + intervalMs;
            running = true;
        }
        void stop() override { running = false; }

        std::shared_ptr<Clock> clock;
        bool repeating;
        std::function<void()> action;
        bool running = false;
        int interval = 1;
        qint64 due = 0;
    };

    std::shared_ptr<Clock> m_clock;
};

} // namespace phone
