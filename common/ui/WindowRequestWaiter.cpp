#include "common/ui/WindowRequestWaiter.h"

#include "common/ui/frmMessage.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

namespace {

class QtWaitTimer final : public WaitTimer {
public:
    QtWaitTimer() { m_timer.setSingleShot(true); }
    void start(int milliseconds, std::function<void()> elapsed) override
    {
        m_timer.disconnect();
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, std::move(elapsed));
        m_timer.start(milliseconds);
    }
    void stop() override { m_timer.stop(); }

private:
    QTimer m_timer;
};

// One request handed to the worker and its answer.
struct Job {
    std::function<bool()> request;
    std::mutex mutex;
    std::condition_variable answered;
    bool done = false;
    bool result = false;
    // The event loop the window's thread waits in, once it does.
    QPointer<QEventLoop> loop;
};

bool isHelpMenu(const QObject *object)
{
    for (; object; object = object->parent())
        if (qobject_cast<const QMenu *>(object) && object->objectName() == QLatin1String("mnuHelp"))
            return true;
    return false;
}

// Whether an input event goes to the Help menu, or to its title on the
// menu bar, or is F1.
bool reachesHelp(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease
        || event->type() == QEvent::ShortcutOverride) {
        if (static_cast<QKeyEvent *>(event)->key() == Qt::Key_F1)
            return true;
    }
    if (isHelpMenu(watched))
        return true;
    if (auto *bar = qobject_cast<QMenuBar *>(watched)) {
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease
            || event->type() == QEvent::ShortcutOverride)
            return bar->activeAction() && isHelpMenu(bar->activeAction()->menu());
        if (auto *mouse = dynamic_cast<QMouseEvent *>(event)) {
            const QAction *action = bar->actionAt(mouse->position().toPoint());
            return action && isHelpMenu(action->menu());
        }
    }
    return false;
}

// A command that put up its own please-wait window at once (opening a
// directory, an import, the cleanup) needs no second one.
bool pleaseWaitShown()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::any_of(windows.cbegin(), windows.cend(), [](const QWidget *window) {
        return qobject_cast<const frmMessage *>(window) && window->isVisible();
    });
}

bool isUserInput(const QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::Close:
        return true;
    default:
        return false;
    }
}

} // namespace

// The thread that runs the requests, one after another.
class WindowRequestWaiter::Worker {
public:
    Worker() : m_thread([this] { work(); }) {}

    ~Worker()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_queued.notify_one();
        m_thread.join();
    }

    void post(const std::shared_ptr<Job> &job)
    {
        {
            const std::lock_guard lock(m_mutex);
            m_jobs.push_back(job);
        }
        m_queued.notify_one();
    }

private:
    void work()
    {
        for (;;) {
            std::shared_ptr<Job> job;
            {
                std::unique_lock lock(m_mutex);
                m_queued.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
                if (m_jobs.empty())
                    return;
                job = std::move(m_jobs.front());
                m_jobs.pop_front();
            }
            const bool result = job->request();
            const std::lock_guard lock(job->mutex);
            job->result = result;
            job->done = true;
            job->answered.notify_one();
            if (job->loop)
                QMetaObject::invokeMethod(job->loop.data(), &QEventLoop::quit, Qt::QueuedConnection);
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_queued;
    std::deque<std::shared_ptr<Job>> m_jobs;
    bool m_stopping = false;
    std::thread m_thread;
};

WindowRequestWaiter::WindowRequestWaiter()
    : m_worker(std::make_unique<Worker>()), m_timers([] { return std::make_unique<QtWaitTimer>(); })
{
    installRequestWaiter(this);
}

WindowRequestWaiter::~WindowRequestWaiter()
{
    installRequestWaiter(nullptr);
}

void WindowRequestWaiter::setTimersForTesting(TimerFactory factory)
{
    m_timers = std::move(factory);
}

bool WindowRequestWaiter::wait(const std::function<bool()> &request)
{
    // Only the window's thread has windows to keep alive.
    if (!qApp || QThread::currentThread() != qApp->thread())
        return request();
    auto job = std::make_shared<Job>();
    // The caller waits for the answer, so what the request refers to lives
    // until it has run.
    job->request = request;
    m_worker->post(job);
    QEventLoop loop;
    {
        std::unique_lock lock(job->mutex);
        if (job->answered.wait_for(lock, std::chrono::milliseconds(QuickAnswerMs), [&job] { return job->done; }))
            return job->result;
        job->loop = &loop;
    }

    if (m_waiting++ == 0)
        qApp->installEventFilter(this);
    bool busyCursor = false;
    std::optional<PleaseWait> pleaseWait;
    const std::unique_ptr<WaitTimer> cursorTimer = m_timers();
    const std::unique_ptr<WaitTimer> pleaseWaitTimer = m_timers();
    cursorTimer->start(BusyCursorDelayMs, [&busyCursor] {
        if (!busyCursor)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        busyCursor = true;
    });
    const QString longCommand = LongCommand::currentText();
    if (!longCommand.isNull())
        pleaseWaitTimer->start(PleaseWaitDelayMs, [&pleaseWait, &longCommand] {
            if (!pleaseWait && !pleaseWaitShown())
                pleaseWait.emplace(QApplication::activeWindow(), longCommand);
        });
    for (;;) {
        {
            const std::lock_guard lock(job->mutex);
            if (job->done)
                break;
        }
        loop.exec();
    }
    // The input that reached the program up to the answer is dropped too.
    QCoreApplication::processEvents();
    cursorTimer->stop();
    pleaseWaitTimer->stop();
    pleaseWait.reset();
    if (busyCursor)
        QApplication::restoreOverrideCursor();
    if (--m_waiting == 0) {
        qApp->removeEventFilter(this);
        const QList<QPointer<QObject>> deferred = std::exchange(m_deferredDeletes, {});
        for (const QPointer<QObject> &object : deferred)
            if (object)
                object->deleteLater();
    }
    return job->result;
}

bool WindowRequestWaiter::eventFilter(QObject *watched, QEvent *event)
{
    // A window closed meanwhile (the focus moved to the Help menu, say) may
    // be the one whose code waits for the answer further down the stack: it
    // goes only once the wait is over.
    if (event->type() == QEvent::DeferredDelete) {
        m_deferredDeletes << QPointer<QObject>(watched);
        return true;
    }
    if (!watched->isWidgetType() || !event->spontaneous() || !isUserInput(event))
        return false;
    if (reachesHelp(watched, event))
        return false;
    event->ignore();
    return true;
}
