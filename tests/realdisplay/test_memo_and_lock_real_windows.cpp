// Phone's memo window with a long name and a mail address for a number,
// shown whole and copied with the mouse and Ctrl+C; and Phone reading a file
// another program holds locked: the busy cursor while it waits, F1 opening
// the help, and a click made meanwhile dropped. The clipboard and the cursor
// are read from the test's own X server.

#include "tests/realdisplay/Journey.h"
#include "tests/realdisplay/StandInOpener.h"

#include "common/core/Program.h"
#include "tests/manager/DatabaseLock.h"
#include "tests/support/TestFiles.h"
#include "viewer/windows/ViewerScreen.h"
#include "viewer/windows/ViewerTexts.h"
#include "viewer/windows/frmMemo.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

namespace {

constexpr int RepresentativeRow = 0; // 代表電話, member 1

// The test's own client of the X server: what the clipboard holds and which
// cursor the pointer shows.
class XClient {
public:
    explicit XClient(const QString &display) : m_display(XOpenDisplay(display.toLocal8Bit().constData()))
    {
        if (m_display)
            m_window = XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 0, 0, 1, 1, 0, 0, 0);
    }
    ~XClient()
    {
        if (m_display)
            XCloseDisplay(m_display);
    }
    XClient(const XClient &) = delete;
    XClient &operator=(const XClient &) = delete;

    bool isOpen() const { return m_display != nullptr; }

    // The clipboard's text as its owner hands it over; null when none did.
    QString clipboardText() const
    {
        const Atom clipboard = XInternAtom(m_display, "CLIPBOARD", False);
        const Atom utf8 = XInternAtom(m_display, "UTF8_STRING", False);
        const Atom property = XInternAtom(m_display, "KOBARU_TEST_CLIPBOARD", False);
        XConvertSelection(m_display, clipboard, utf8, property, m_window, CurrentTime);
        XFlush(m_display);
        XEvent event;
        bool notified = false;
        RealDisplay::waitUntil(
            [&] { return notified = XCheckTypedWindowEvent(m_display, m_window, SelectionNotify, &event); }, 5000);
        if (!notified || event.xselection.property == None)
            return QString();
        Atom type = None;
        int format = 0;
        unsigned long items = 0;
        unsigned long left = 0;
        unsigned char *data = nullptr;
        XGetWindowProperty(m_display, m_window, property, 0, 1 << 20, True, AnyPropertyType, &type, &format, &items,
                           &left, &data);
        const QString text = data ? QString::fromUtf8(reinterpret_cast<const char *>(data), int(items)) : QString();
        if (data)
            XFree(data);
        return text;
    }

    // The cursor the pointer shows now: its name when it has one, and its
    // picture.
    struct Cursor {
        QString name;
        QImage picture;
        bool operator==(const Cursor &other) const { return name == other.name && picture == other.picture; }
    };
    Cursor cursor() const
    {
        Cursor shown;
        XFixesCursorImage *image = XFixesGetCursorImage(m_display);
        if (!image)
            return shown;
        shown.name = image->name ? QString::fromLatin1(image->name) : QString();
        shown.picture = QImage(image->width, image->height, QImage::Format_ARGB32);
        for (int y = 0; y < image->height; ++y)
            for (int x = 0; x < image->width; ++x)
                shown.picture.setPixel(x, y, uint(image->pixels[y * image->width + x]));
        XFree(image);
        return shown;
    }

private:
    Display *m_display = nullptr;
    Window m_window = 0;
};

} // namespace

class MemoAndLockRealWindows : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<RealDisplay> m_display;
    StandInOpener m_opener;

private slots:
    void initTestCase()
    {
        QVERIFY(m_opener.install());
        m_display = std::make_unique<RealDisplay>();
        QVERIFY2(m_display->isRunning(), qPrintable(m_display->error()));
        QVERIFY2(m_display->startWindowManager(), "openbox did not take the screen");
    }
    void cleanupTestCase() { m_display.reset(); }

    void theMemoWindowShowsALongNameAndNumberWholeAndCopiesTheNumber()
    {
        Journey journey(*m_display);
        const QString name = QStringLiteral("株式会社") + QString(40, u'長') + QStringLiteral("営業所");
        const QString number = QStringLiteral("mailto:taro@example.jp");
        journey.folder.execute(QStringLiteral("UPDATE tblMember SET Name = ?, PhoneNumber = ? WHERE ID = 1"),
                               {name, number});
        QVERIFY(journey.startViewer());
        const RealDisplay::WindowId root = journey.openRootMenu();
        QVERIFY2(root && journey.waitUntilDrawn(root), "番号一覧 opened no root menu window");
        const QList<RealDisplay::WindowId> before = journey.phone->windows();
        m_display->doubleClick(journey.menuRow(root, 0, RepresentativeRow));
        const RealDisplay::WindowId memo = journey.waitForNewWindow(*journey.phone, before);
        QVERIFY2(memo, "a double click on the first row opened no memo window");
        QVERIFY(journey.waitUntilDrawn(memo));
        journey.shot(QStringLiteral("long-texts"));

        // The same window built here on the same file and screen gives the
        // labels' places. Its lines may differ in height by a few pixels
        // from the real window's fonts: the number label is found from the
        // controls below it, which both move down by their window's growth.
        program().databasePath = journey.folder.databasePath();
        phone::setViewerScreenForTesting(QRect(QPoint(0, 0), m_display->screenshot().size()));
        phone::frmMemo places;
        QCOMPARE(places.SetMember(1), QStringLiteral(" 1"));
        phone::setViewerScreenForTesting({});
        const QRect shown = m_display->windowRect(memo);
        const int growth = shown.height() - 505;
        QVERIFY2(growth > 3 * places.lblNumber->height(), qPrintable(QString::number(growth)));
        QCOMPARE(shown.width(), places.width());
        QVERIFY2(shown.bottom() < m_display->screenshot().height(), "the grown window passes the screen's bottom");

        // Dragged from past the number's last letter up to before its first,
        // then Ctrl+C: the clipboard holds the number as stored.
        const int placesGrowth = places.height() - 505;
        const QRect numberPlace = places.lblNumber->geometry().translated(0, growth - placesGrowth);
        m_display->drag(m_display->at(memo, numberPlace.bottomRight() - QPoint(4, 4)),
                        m_display->at(memo, numberPlace.topLeft() + QPoint(4, 4)));
        m_display->key(QStringLiteral("ctrl+c"));
        XClient client(m_display->name());
        QVERIFY(client.isOpen());
        QString copied;
        QVERIFY2(RealDisplay::waitUntil([&] { return (copied = client.clipboardText()) == number; }),
                 qPrintable(copied));
        journey.shot(QStringLiteral("number-selected"));
    }

    void aLockedFileShowsTheBusyCursorKeepsF1AndDropsTheClickMadeMeanwhile()
    {
        Journey journey(*m_display);
        QVERIFY(journey.startViewer());
        XClient client(m_display->name());
        QVERIFY(client.isOpen());
        const QPoint rootEntry = journey.barEntry(QStringLiteral("mnu0Group_0"));
        m_display->pointAt(rootEntry);
        XClient::Cursor normal;
        QVERIFY(RealDisplay::waitUntil([&] { return !(normal = client.cursor()).picture.isNull(); }));

        QList<RealDisplay::WindowId> before = journey.phone->windows();
        auto lock = std::make_unique<DatabaseLock>(journey.folder.databasePath(), DatabaseLock::Kind::Exclusive);
        QElapsedTimer waited;
        waited.start();
        // 番号一覧: the root window's read waits for the lock.
        m_display->click(rootEntry);
        QVERIFY(m_display->waitUntilClickDelivered());
        XClient::Cursor busy;
        QVERIFY2(RealDisplay::waitUntil([&] { return !((busy = client.cursor()) == normal); }, 2500),
                 "the pointer kept its cursor while the file was locked");
        QVERIFY2(busy.name.isEmpty() || busy.name == QStringLiteral("watch") || busy.name == QStringLiteral("wait"),
                 qPrintable(busy.name));
        journey.shot(QStringLiteral("busy"));
        // F1 opens the bar's manual page meanwhile.
        m_display->key(QStringLiteral("F1"));
        const QStringList pages = StandInOpener::opened(journey.folder.path());
        QCOMPARE(pages.size(), 1);
        QVERIFY2(pages.first().endsWith(QStringLiteral("/phone/index.html")), qPrintable(pages.first()));
        // A second click on 番号一覧 made meanwhile: the wait still goes on
        // (no box and no root window yet), so the cursor, F1 and the click
        // were all within it.
        m_display->click(rootEntry);
        QVERIFY2(journey.phone->windows() == before,
                 qPrintable(QStringLiteral("the wait was over before the checks (after %1 ms)").arg(waited.elapsed())));

        // The lock's box ends the wait; the cursor is back.
        const RealDisplay::WindowId box = journey.waitForNewWindow(*journey.phone, before, 15000);
        QVERIFY2(box, qPrintable(QStringLiteral("no box for the locked file: ") + journey.phone->errors()));
        journey.shot(QStringLiteral("locked-box"));
        lock.reset();
        QVERIFY(journey.waitForFocus(box));
        m_display->key(QStringLiteral("Return"));
        QVERIFY(RealDisplay::waitUntil([&] { return !m_display->isViewable(box); }));
        m_display->pointAt(rootEntry + QPoint(2, 0));
        QVERIFY(RealDisplay::waitUntil([&] { return client.cursor() == normal; }));
        // The click made meanwhile opens nothing now that the file is free:
        // no root window within the watch period.
        constexpr int QueuedClickWatchMs = 1500;
        QTest::qWait(QueuedClickWatchMs);
        QVERIFY2(journey.phone->windows() == before, "the click made during the wait ran afterwards");
        QCOMPARE(StandInOpener::opened(journey.folder.path()).size(), 1);
        // 番号一覧 clicked now opens the root window.
        const RealDisplay::WindowId root = journey.openRootMenu();
        QVERIFY2(root && journey.waitUntilDrawn(root), "番号一覧 opened no root window once the file was free");
    }
};

QTEST_MAIN(MemoAndLockRealWindows)
#include "test_memo_and_lock_real_windows.moc"
