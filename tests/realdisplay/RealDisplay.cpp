#include "tests/realdisplay/RealDisplay.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>

#include <algorithm>

#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>

namespace {

constexpr int ScreenWidth = 1280;
constexpr int ScreenHeight = 1024;
// How often waitUntil looks at its condition.
constexpr int PollMs = 50;
// The pauses below are part of the gestures, as a hand makes them; what a
// step waits for is the condition it needs (waitUntil).
// Between the steps of a movement, so the program sees the pointer travel.
constexpr int StepPauseMs = 20;
// The pointer resting where it arrived before a button goes down.
constexpr int RestPauseMs = 80;
// A double click's two clicks, well inside any double-click interval.
constexpr int DoubleClickGapMs = 80;
// A drag: held still after the press, then resting over the target so the
// drop site answers before the release.
constexpr int DragHoldMs = 120;
constexpr int DragWiggleMs = 100;
// Between the notches of the wheel and between typed keys.
constexpr int NotchPauseMs = 40;
constexpr int KeyGapMs = 60;
constexpr int TypeGapMs = 40;
// A key pressed over and over, as a key held down repeats (faster than a
// keyboard's repeat, so a long walk takes seconds).
constexpr int RepeatGapMs = 3;

Display *xDisplay(void *display)
{
    return static_cast<Display *>(display);
}

QStringList searchArguments(const char *option, const QString &pattern)
{
    return {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QString::fromLatin1(option), pattern};
}

QList<RealDisplay::WindowId> parseWindows(const QString &output)
{
    QList<RealDisplay::WindowId> windows;
    for (const QString &line : output.split(u'\n', Qt::SkipEmptyParts))
        windows << line.trimmed().toULongLong();
    return windows;
}

// The server's error handler would end the test for a window that is gone
// between a search and a look at it; such a window simply counts as gone.
int ignoreErrors(Display *, XErrorEvent *)
{
    return 0;
}

} // namespace

QString shotFolder()
{
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/shots/")
                           + QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    QDir().mkpath(folder);
    return folder;
}

RealDisplay::RealDisplay()
{
    m_server = std::make_unique<QProcess>();
    // -displayfd lets the server take the first free display number and
    // name it on its standard output, so parallel tests never collide.
    m_server->start(QStringLiteral("Xvfb"),
                    {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                     QStringLiteral("%1x%2x24").arg(ScreenWidth).arg(ScreenHeight), QStringLiteral("-nolisten"),
                     QStringLiteral("tcp"), QStringLiteral("-noreset")});
    if (!m_server->waitForStarted(10000)) {
        m_error = QStringLiteral("Xvfb did not start: ") + m_server->errorString();
        return;
    }
    QByteArray number;
    const QDeadlineTimer deadline(20000);
    while (!number.contains('\n') && !deadline.hasExpired() && m_server->state() == QProcess::Running) {
        m_server->waitForReadyRead(200);
        number += m_server->readAllStandardOutput();
    }
    if (!number.contains('\n')) {
        m_error = QStringLiteral("Xvfb named no display: ") + QString::fromLocal8Bit(m_server->readAllStandardError());
        endProcess(m_server);
        return;
    }
    m_name = u':' + QString::fromLatin1(number.trimmed());
    XSetErrorHandler(ignoreErrors);
    m_display = XOpenDisplay(m_name.toLatin1().constData());
    if (!m_display) {
        m_error = QStringLiteral("cannot open display ") + m_name;
        endProcess(m_server);
    }
}

RealDisplay::~RealDisplay()
{
    endProcess(m_windowManager);
    if (m_display)
        XCloseDisplay(xDisplay(m_display));
    endProcess(m_server);
}

void RealDisplay::endProcess(std::unique_ptr<QProcess> &process)
{
    if (!process)
        return;
    if (process->state() != QProcess::NotRunning) {
        process->terminate();
        if (!process->waitForFinished(3000)) {
            process->kill();
            process->waitForFinished(3000);
        }
    }
    process.reset();
}

bool RealDisplay::startWindowManager()
{
    if (!isRunning())
        return false;
    if (hasWindowManager())
        return true;
    m_windowManager = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), m_name);
    // openbox keeps its session and cache under the home folders; a folder
    // of its own keeps tests apart from the user's desktop.
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), m_home.filePath(QStringLiteral("cache")));
    m_windowManager->setProcessEnvironment(environment);
    m_windowManager->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_windowManager->start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    if (!m_windowManager->waitForStarted(10000))
        return false;
    return waitUntil([this] { return hasWindowManager(); });
}

void RealDisplay::stopWindowManager()
{
    endProcess(m_windowManager);
    waitUntil([this] { return !hasWindowManager(); }, 5000);
}

bool RealDisplay::hasWindowManager() const
{
    if (!m_display)
        return false;
    // A window manager that follows the desktop conventions names its
    // check window on the root window while it runs.
    Display *display = xDisplay(m_display);
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None)
        return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char *data = nullptr;
    const int status = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, AnyPropertyType,
                                          &type, &format, &count, &after, &data);
    const bool present = status == Success && count == 1 && data;
    Window named = present ? *reinterpret_cast<Window *>(data) : 0;
    if (data)
        XFree(data);
    if (!named)
        return false;
    XWindowAttributes attributes;
    return XGetWindowAttributes(display, named, &attributes) != 0 && m_windowManager
           && m_windowManager->state() == QProcess::Running;
}

QProcessEnvironment RealDisplay::programEnvironment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), m_name);
    // The test suite runs on Qt's offscreen platform; the programs here are
    // shown on the X server.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), m_home.filePath(QStringLiteral("cache")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_home.path());
    environment.remove(QStringLiteral("AT_SPI_BUS_ADDRESS"));
    environment.remove(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"));
    if (!m_sessionBus.isEmpty()) {
        // A session of the test's own, whose accessibility status the
        // programs follow as they follow a desktop's.
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_sessionBus);
        return environment;
    }
    // No desktop bus: accessibility and the platform theme stay out.
    environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    environment.insert(QStringLiteral("QT_ACCESSIBILITY"), QStringLiteral("0"));
    environment.insert(QStringLiteral("NO_AT_BRIDGE"), QStringLiteral("1"));
    return environment;
}

QString RealDisplay::xdotool(const QStringList &arguments) const
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), m_name);
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral("xdotool"), arguments);
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished();
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

QList<RealDisplay::WindowId> RealDisplay::windowsOfClass(const QString &pattern) const
{
    return parseWindows(xdotool(searchArguments("--class", pattern)));
}

QList<RealDisplay::WindowId> RealDisplay::windowsNamed(const QString &pattern) const
{
    return parseWindows(xdotool(searchArguments("--name", pattern)));
}

QString RealDisplay::windowName(WindowId window) const
{
    return xdotool({QStringLiteral("getwindowname"), QString::number(window)}).trimmed();
}

QRect RealDisplay::windowRect(WindowId window) const
{
    if (!m_display)
        return {};
    Display *display = xDisplay(m_display);
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, Window(window), &attributes))
        return {};
    int x = 0;
    int y = 0;
    Window child = 0;
    XTranslateCoordinates(display, Window(window), DefaultRootWindow(display), 0, 0, &x, &y, &child);
    return QRect(x, y, attributes.width, attributes.height);
}

QRect RealDisplay::frameRect(WindowId window) const
{
    const QRect inside = windowRect(window);
    if (!m_display || inside.isNull())
        return inside;
    Display *display = xDisplay(m_display);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char *data = nullptr;
    const Atom extents = XInternAtom(display, "_NET_FRAME_EXTENTS", True);
    if (!extents
        || XGetWindowProperty(display, Window(window), extents, 0, 4, False, XA_CARDINAL, &type, &format, &count,
                              &after, &data)
               != Success
        || !data)
        return inside;
    QRect frame = inside;
    if (type == XA_CARDINAL && format == 32 && count == 4) {
        // left, right, top, bottom, as longs whatever the format says.
        const auto *sides = reinterpret_cast<const long *>(data);
        frame.adjust(-int(sides[0]), -int(sides[2]), int(sides[1]), int(sides[3]));
    }
    XFree(data);
    return frame;
}

bool RealDisplay::isViewable(WindowId window) const
{
    if (!m_display)
        return false;
    XWindowAttributes attributes;
    return XGetWindowAttributes(xDisplay(m_display), Window(window), &attributes) && attributes.map_state == IsViewable;
}

RealDisplay::WindowId RealDisplay::focusWindow() const
{
    if (!m_display)
        return 0;
    Display *display = xDisplay(m_display);
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    if (focus == PointerRoot || focus == DefaultRootWindow(display))
        return 0;
    return focus;
}

bool RealDisplay::buttonIsDown() const
{
    if (!m_display)
        return false;
    // A window manager that acts on presses in the programs' windows holds
    // each press until it has focused and raised the window, and only then
    // lets it through: until then the release waits behind it and the button
    // counts as down. Keys are not held: keys typed meanwhile would reach the
    // program before the click that chose their box.
    Display *display = xDisplay(m_display);
    Window root = 0;
    Window child = 0;
    int rootX = 0;
    int rootY = 0;
    int x = 0;
    int y = 0;
    unsigned int mask = 0;
    XQueryPointer(display, DefaultRootWindow(display), &root, &child, &rootX, &rootY, &x, &y, &mask);
    return (mask & (Button1Mask | Button2Mask | Button3Mask | Button4Mask | Button5Mask)) != 0;
}

bool RealDisplay::waitUntilClickDelivered() const
{
    return waitUntil([this] { return !buttonIsDown(); });
}

bool RealDisplay::waitUntil(const std::function<bool()> &condition, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(PollMs);
    }
    return true;
}

RealDisplay::WindowId RealDisplay::waitForWindow(const QString &classPattern, const QString &namePattern,
                                                 int timeoutMs) const
{
    WindowId found = 0;
    const QRegularExpression name(namePattern);
    waitUntil(
        [&] {
            for (WindowId window : windowsOfClass(classPattern)) {
                if (name.match(windowName(window)).hasMatch()) {
                    found = window;
                    return true;
                }
            }
            return false;
        },
        timeoutMs);
    return found;
}

QPoint RealDisplay::at(WindowId window, QPoint inside) const
{
    return windowRect(window).topLeft() + inside;
}

void RealDisplay::moveTo(QPoint screenPoint) const
{
    xdotool({QStringLiteral("mousemove"), QString::number(screenPoint.x()), QString::number(screenPoint.y())});
}

void RealDisplay::press(int button) const
{
    xdotool({QStringLiteral("mousedown"), QString::number(button)});
}

void RealDisplay::release(int button) const
{
    xdotool({QStringLiteral("mouseup"), QString::number(button)});
    waitUntilClickDelivered();
}

void RealDisplay::click(QPoint screenPoint, int button) const
{
    pointAt(screenPoint);
    // Press and release at once, as a quick hand does: a program that acts
    // on the press's side effects (the focus arriving) shows it here.
    xdotool({QStringLiteral("click"), QString::number(button)});
    waitUntilClickDelivered();
}

void RealDisplay::doubleClick(QPoint screenPoint) const
{
    pointAt(screenPoint);
    xdotool({QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"), QStringLiteral("--delay"),
             QString::number(DoubleClickGapMs), QStringLiteral("1")});
    waitUntilClickDelivered();
}

void RealDisplay::pointAt(QPoint screenPoint) const
{
    // From a little beside the place, so the program sees the pointer
    // arrive as it does from a hand.
    const QPoint start = screenPoint + QPoint(-12, -6);
    for (int step = 0; step <= 3; ++step) {
        moveTo(start + (screenPoint - start) * step / 3);
        QTest::qWait(StepPauseMs);
    }
    QTest::qWait(RestPauseMs);
}

void RealDisplay::drag(QPoint from, QPoint to, const QStringList &heldKeys) const
{
    pointAt(from);
    for (const QString &held : heldKeys)
        keyDown(held);
    press(1);
    QTest::qWait(DragHoldMs);
    constexpr int Steps = 16;
    for (int step = 1; step <= Steps; ++step) {
        moveTo(from + (to - from) * step / Steps);
        QTest::qWait(StepPauseMs * 2);
    }
    // A few small moves over the target, so the drop site answers before
    // the release.
    for (const QPoint wiggle : {QPoint(1, 0), QPoint(0, 1), QPoint(0, 0)}) {
        moveTo(to + wiggle);
        QTest::qWait(DragWiggleMs);
    }
    release(1);
    for (const QString &held : heldKeys)
        keyUp(held);
}

void RealDisplay::wheel(QPoint screenPoint, int clicks) const
{
    pointAt(screenPoint);
    const int button = clicks < 0 ? 4 : 5;
    for (int i = 0; i < std::abs(clicks); ++i) {
        xdotool({QStringLiteral("click"), QString::number(button)});
        waitUntilClickDelivered();
        QTest::qWait(NotchPauseMs);
    }
}

void RealDisplay::key(const QString &keys) const
{
    xdotool({QStringLiteral("key"), QStringLiteral("--delay"), QString::number(KeyGapMs), keys});
}

void RealDisplay::pressRepeatedly(const QString &key, int times) const
{
    // In runs short enough for xdotool's time limit.
    constexpr int Run = 400;
    for (int left = times; left > 0; left -= Run)
        xdotool({QStringLiteral("key"), QStringLiteral("--repeat"), QString::number(std::min(left, Run)),
                 QStringLiteral("--delay"), QString::number(RepeatGapMs), key});
}

void RealDisplay::keyDown(const QString &keys) const
{
    xdotool({QStringLiteral("keydown"), keys});
}

void RealDisplay::keyUp(const QString &keys) const
{
    xdotool({QStringLiteral("keyup"), keys});
}

void RealDisplay::type(const QString &text) const
{
    xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QString::number(TypeGapMs), text});
}

QImage RealDisplay::screenshot() const
{
    if (!m_display)
        return {};
    Display *display = xDisplay(m_display);
    XSync(display, False);
    XImage *image = XGetImage(display, DefaultRootWindow(display), 0, 0, ScreenWidth, ScreenHeight, AllPlanes, ZPixmap);
    if (!image)
        return {};
    QImage shot;
    if (image->bits_per_pixel == 32)
        shot = QImage(reinterpret_cast<const uchar *>(image->data), image->width, image->height, image->bytes_per_line,
                      QImage::Format_RGB32)
                   .copy();
    XDestroyImage(image);
    return shot;
}

QImage RealDisplay::windowShot(WindowId window) const
{
    return screenshot().copy(windowRect(window));
}

QString RealDisplay::saveShot(const QString &label) const
{
    const QString path = shotFolder() + u'/' + label + QStringLiteral(".png");
    screenshot().save(path);
    return path;
}
