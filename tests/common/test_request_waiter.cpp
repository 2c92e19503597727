#include "common/core/RequestWaiter.h"
#include "common/ui/WindowRequestWaiter.h"
#include "common/ui/frmMessage.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QSemaphore>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <functional>

namespace {

// A pause the test ends itself: what was asked of it is kept.
struct ManualTimer final : WaitTimer {
    int milliseconds = -1;
    std::function<void()> elapsed;
    void start(int ms, std::function<void()> callback) override
    {
        milliseconds = ms;
        elapsed = std::move(callback);
    }
    void stop() override { elapsed = nullptr; }
};

// Counts the F1 keys that reach a widget.
class F1Counter final : public QObject {
public:
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_F1)
            ++count;
        return false;
    }
};

frmMessage *shownPleaseWait()
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *window = qobject_cast<frmMessage *>(widget); window && window->isVisible())
            return window;
    return nullptr;
}

} // namespace

class RequestWaiterTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void pausesAreAThirdAndHalfASecond()
    {
        QCOMPARE(WindowRequestWaiter::BusyCursorDelayMs, 300);
        QCOMPARE(WindowRequestWaiter::PleaseWaitDelayMs, 500);
    }

    void withoutAWindowProgramTheRequestRunsOnTheCallersThread()
    {
        QThread *ran = nullptr;
        QVERIFY(requestWaiter().wait([&ran] {
            ran = QThread::currentThread();
            return true;
        }));
        QCOMPARE(ran, QThread::currentThread());
    }

    void waitingKeepsHelpAndDropsEverythingElse_data()
    {
        QTest::addColumn<bool>("longCommand");
        QTest::newRow("a read") << false;
        QTest::newRow("a long command") << true;
    }

    void waitingKeepsHelpAndDropsEverythingElse()
    {
        QFETCH(bool, longCommand);
        QMainWindow window;
        auto *button = new QPushButton(QStringLiteral("ok"), &window);
        window.setCentralWidget(button);
        QMenu *help = window.menuBar()->addMenu(QStringLiteral("ﾍﾙﾌﾟ"));
        help->setObjectName(QStringLiteral("mnuHelp"));
        QAction *contents = help->addAction(QStringLiteral("目次"));
        int clicks = 0;
        int helps = 0;
        F1Counter f1Keys;
        button->installEventFilter(&f1Keys);
        connect(button, &QPushButton::clicked, button, [&clicks] { ++clicks; });
        connect(contents, &QAction::triggered, contents, [&helps] { ++helps; });
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        WindowRequestWaiter waiter;
        QList<ManualTimer *> timers;
        waiter.setTimersForTesting([&timers] {
            auto timer = std::make_unique<ManualTimer>();
            timers << timer.get();
            return timer;
        });
        QSemaphore answer;
        QThread *ran = nullptr;
        bool checked = false;
        QPointer<QWidget> closedWindow;
        // Runs in the waiter's event loop, while the request waits.
        QTimer::singleShot(0, &window, [&] {
            // Whatever fails below, the request ends.
            const struct Release {
                QSemaphore &answer;
                ~Release() { answer.release(); }
            } release{answer};
            QCOMPARE(timers.size(), 2);
            QCOMPARE(timers.at(0)->milliseconds, WindowRequestWaiter::BusyCursorDelayMs);
            QCOMPARE(QApplication::overrideCursor(), nullptr);
            timers.at(0)->elapsed();
            QVERIFY(QApplication::overrideCursor());
            QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
            if (longCommand) {
                QCOMPARE(timers.at(1)->milliseconds, WindowRequestWaiter::PleaseWaitDelayMs);
                QCOMPARE(shownPleaseWait(), nullptr);
                timers.at(1)->elapsed();
                QVERIFY(shownPleaseWait());
                QCOMPARE(shownPleaseWait()->lblPrompt->text(), QStringLiteral("しばらくお待ちください"));
            } else {
                QVERIFY(!timers.at(1)->elapsed);
            }
            QTest::mouseClick(button, Qt::LeftButton);
            QTest::keyClick(button, Qt::Key_Space);
            QTest::keyClick(button, Qt::Key_F1);
            // The Help menu opens from the menu bar, and its command runs.
            QTest::mouseClick(window.menuBar(), Qt::LeftButton, {},
                              window.menuBar()->actionGeometry(help->menuAction()).center());
            QTRY_VERIFY(help->isVisible());
            QTest::mouseClick(help, Qt::LeftButton, {}, help->actionGeometry(contents).center());
            QTRY_COMPARE(helps, 1);
            // The window still paints.
            QVERIFY(!window.grab().isNull());
            // A window closed meanwhile stays until the wait is over: its
            // code may be waiting further down the stack.
            auto *closed = new QWidget;
            closed->setAttribute(Qt::WA_DeleteOnClose);
            closedWindow = closed;
            closed->show();
            closed->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QVERIFY(closedWindow);
            checked = true;
        });
        std::optional<LongCommand> command;
        if (longCommand)
            command.emplace(QStringLiteral("しばらくお待ちください"));
        const bool answered = waiter.wait([&] {
            ran = QThread::currentThread();
            answer.acquire();
            return true;
        });
        command.reset();
        QVERIFY(answered);
        QVERIFY(checked);
        QVERIFY(ran != QThread::currentThread());
        QCOMPARE(clicks, 0);
        QCOMPARE(helps, 1);
        QCOMPARE(f1Keys.count, 1);
        QCOMPARE(QApplication::overrideCursor(), nullptr);
        QCOMPARE(shownPleaseWait(), nullptr);
        QTRY_VERIFY(!closedWindow);
        // Afterwards clicks count again.
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(clicks, 1);
    }
};

QTEST_MAIN(RequestWaiterTest)
#include "test_request_waiter.moc"
