#pragma once

#include <QImage>
#include <QList>
#include <QPoint>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>

// An X server of its own (Xvfb on a free display number) with, when asked,
// the openbox window manager on it, for tests that drive the real programs
// through the X server. Input goes in through XTest (xdotool), as a user's
// would; windows are found in the server's window list and pictures are read
// from the screen. Everything it starts ends with it, by process id.
class RealDisplay {
public:
    using WindowId = quint64;

    RealDisplay();
    ~RealDisplay();
    RealDisplay(const RealDisplay &) = delete;
    RealDisplay &operator=(const RealDisplay &) = delete;

    // False, with the reason in error(), when the server did not start.
    bool isRunning() const { return m_display != nullptr; }
    QString error() const { return m_error; }
    QString name() const { return m_name; }

    // Starts openbox and waits until it manages the screen; stops it and
    // waits until the screen has no window manager.
    bool startWindowManager();
    void stopWindowManager();
    bool hasWindowManager() const;

    // The environment for a program shown on this display through Qt's X
    // platform, whatever the test itself runs on.
    QProcessEnvironment programEnvironment() const;
    // The programs started from now on join this D-Bus session (an
    // AccessibilityBus's) instead of running with no desktop bus.
    void useSessionBus(const QString &address) { m_sessionBus = address; }

    // The mapped top-level windows whose WM_CLASS or title matches the
    // regular expression, in the server's stacking order.
    QList<WindowId> windowsOfClass(const QString &pattern) const;
    QList<WindowId> windowsNamed(const QString &pattern) const;
    QString windowName(WindowId window) const;
    // The window's inside in screen pixels.
    QRect windowRect(WindowId window) const;
    // The window with the frame the window manager puts round it (its
    // _NET_FRAME_EXTENTS); the inside alone without a window manager.
    QRect frameRect(WindowId window) const;
    bool isViewable(WindowId window) const;
    // The window that has the keyboard focus (0 for none or the root).
    WindowId focusWindow() const;

    // Waits until the condition holds, handling events meanwhile.
    static bool waitUntil(const std::function<bool()> &condition, int timeoutMs = 10000);
    // Waits until the window manager let the last click through to the
    // program (it holds presses until it has focused the window): input that
    // follows then reaches the program after the click.
    bool waitUntilClickDelivered() const;
    // Waits for a mapped window of the class whose title matches name.
    WindowId waitForWindow(const QString &classPattern, const QString &namePattern, int timeoutMs = 10000) const;

    // Input through the X server. Points are in screen pixels; at() turns a
    // point inside a window into one. Each returns once the server has handed
    // the input on; what the program makes of it is for the caller to wait for.
    QPoint at(WindowId window, QPoint inside) const;
    void moveTo(QPoint screenPoint) const;
    void press(int button = 1) const;
    void release(int button = 1) const;
    void click(QPoint screenPoint, int button = 1) const;
    void doubleClick(QPoint screenPoint) const;
    // Presses at from, moves to to in several steps (a drag needs motion
    // events between the press and the release), rests there and releases.
    void drag(QPoint from, QPoint to, const QStringList &heldKeys = {}) const;
    // Points at a place through a few steps and stays there.
    void pointAt(QPoint screenPoint) const;
    void wheel(QPoint screenPoint, int clicks) const;
    // X key names, e.g. "F2", "Return", "ctrl+a".
    void key(const QString &keys) const;
    // One key pressed times over in a row, as a held key repeats.
    void pressRepeatedly(const QString &key, int times) const;
    void keyDown(const QString &keys) const;
    void keyUp(const QString &keys) const;
    void type(const QString &text) const;

    // The whole screen as it is shown now; saveShot also writes it to a
    // PNG kept in the test's results folder for a person to look at.
    QImage screenshot() const;
    QString saveShot(const QString &label) const;
    QImage windowShot(WindowId window) const;

    // Runs xdotool with these arguments on this display; its output.
    QString xdotool(const QStringList &arguments) const;

private:
    void endProcess(std::unique_ptr<QProcess> &process);
    bool buttonIsDown() const;

    QTemporaryDir m_home;
    QString m_name;
    QString m_error;
    QString m_sessionBus;
    std::unique_ptr<QProcess> m_server;
    std::unique_ptr<QProcess> m_windowManager;
    void *m_display = nullptr; // Display *
};

// Keeps the pictures of a test's screens in one folder (under the build's
// test folder), so a failing journey leaves what the screen showed.
QString shotFolder();
