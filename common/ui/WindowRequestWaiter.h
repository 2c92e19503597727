#pragma once

#include "common/core/RequestWaiter.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

// One of the waiter's pauses; the tests hand it pauses they end themselves.
class WaitTimer {
public:
    virtual ~WaitTimer() = default;
    virtual void start(int milliseconds, std::function<void()> elapsed) = 0;
    virtual void stop() = 0;
};

// The one rule for waiting in a window program, for a file and a server
// alike. A request of the store runs on the waiter's own thread while the
// window's thread waits in an event loop of its own: the windows repaint,
// the pointer becomes the busy cursor after BusyCursorDelayMs, and within a
// LongCommand the please-wait window comes up after PleaseWaitDelayMs,
// unless the command's own already shows (PleaseWait, frmMessage.h). The
// clicks, keys, wheel turns and pointer moves made meanwhile are dropped, so
// that nothing runs later by surprise, and so is a window's close box; F1
// and the Help menu (a menu named "mnuHelp", and its title on the menu bar)
// keep working. No object is deleted while a request waits: a window closed
// meanwhile goes when the wait is over, since its own code may be waiting
// further down the stack. A request that answers within QuickAnswerMs is waited for
// without the event loop.
// Only the store's own calls run on the waiter's thread: the statement's
// preparing and running and a connection's opening. The rows are read, and
// every callback runs, on the window's thread.
class WindowRequestWaiter final : public QObject, public RequestWaiter {
public:
    static constexpr int BusyCursorDelayMs = 300;
    static constexpr int PleaseWaitDelayMs = 500;
    static constexpr int QuickAnswerMs = 20;

    // Installs itself as the store's waiter; the plain one is back when it
    // ends.
    WindowRequestWaiter();
    ~WindowRequestWaiter() override;
    WindowRequestWaiter(const WindowRequestWaiter &) = delete;
    WindowRequestWaiter &operator=(const WindowRequestWaiter &) = delete;

    bool wait(const std::function<bool()> &request) override;

    using TimerFactory = std::function<std::unique_ptr<WaitTimer>()>;
    // The pauses of the waits from now on (QTimer's unless set).
    void setTimersForTesting(TimerFactory factory);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    class Worker;
    std::unique_ptr<Worker> m_worker;
    TimerFactory m_timers;
    int m_waiting = 0;
    QList<QPointer<QObject>> m_deferredDeletes;
};
