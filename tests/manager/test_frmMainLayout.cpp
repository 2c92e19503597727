// The main window's layout rule and its place on the screen.
#include "tests/manager/ManagerTestSupport.h"

#include "common/ui/JapaneseFonts.h"
#include "common/core/Keys.h"
#include "manager/logic/MainLayout.h"
#include "tests/support/RecordingMessageService.h"
#include "common/ui/Twips.h"

#include <QLabel>
#include <QTest>
#include <QWindow>

using namespace vorla;

class FrmMainLayoutTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { installJapaneseFontSubstitutions(); }
    void cleanup() { twips::setDpiForTesting(0); }

    void layoutFollowsTheWindowSize_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("clientHeight");
        QTest::addColumn<QList<int>>("expected"); // tree w, h; list left, w, h; label top, w
        QTest::newRow("10000 wide, 6300 client")
            << 10000 << 6300 << QList<int>{4000, 5980, 4100, 5800, 5980, 6000, 9900};
        QTest::newRow("fifth dropped") << 10004 << 6300 << QList<int>{4000, 5980, 4100, 5804, 5980, 6000, 9904};
        QTest::newRow("next fifth") << 10005 << 6300 << QList<int>{4002, 5980, 4102, 5803, 5980, 6000, 9905};
        QTest::newRow("taller client") << 10000 << 6735 << QList<int>{4000, 6415, 4100, 5800, 6415, 6435, 9900};
        QTest::newRow("too small") << 150 << 200 << QList<int>{60, -120, 160, -110, -120, -100, 50};
    }
    void layoutFollowsTheWindowSize()
    {
        QFETCH(int, width);
        QFETCH(int, clientHeight);
        QFETCH(QList<int>, expected);
        const MainLayout layout = computeMainLayout(width, clientHeight, 300);
        QCOMPARE((QList<int>{layout.treeWidth, layout.treeHeight, layout.listLeft, layout.listWidth, layout.listHeight,
                             layout.labelTop, layout.labelWidth}),
                 expected);
        QCOMPARE(layout.labelLeft, 0);
        // The label ends where the client area does.
        QCOMPARE(layout.labelTop + 300, clientHeight);
    }

    void windowSitsCentredAndAThirdDown_data()
    {
        QTest::addColumn<int>("screenWidth");
        QTest::addColumn<int>("screenHeight");
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("top");
        QTest::newRow("larger screen") << 19200 << 14400 << 4600 << 2466;
        QTest::newRow("smaller screen") << 9001 << 6000 << -499 << -333;
        QTest::newRow("much smaller screen") << 8000 << 4000 << -1000 << -1000;
    }
    void windowSitsCentredAndAThirdDown()
    {
        QFETCH(int, screenWidth);
        QFETCH(int, screenHeight);
        QFETCH(int, left);
        QFETCH(int, top);
        const WindowPlace place = placeMainWindow(screenWidth, screenHeight, 10000, 7000);
        QCOMPARE(place.left, left);
        QCOMPARE(place.top, top);
    }

    void windowOfTenThousandTwipsFillsItsClientArea()
    {
        twips::setDpiForTesting(twips::PerInch); // one pixel a twip
        WorkingFolder folder;
        RecordingMessageService messages;
        frmMain window{QString()};
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The size counts the frame, once the window has one.
        QTRY_COMPARE(window.frameGeometry().size(), QSize(10000, 7000));
        const QMargins frame = window.windowHandle()->frameMargins();
        QCOMPARE(window.size(), QSize(10000 - frame.left() - frame.right(), 7000 - frame.top() - frame.bottom()));
        int client = window.centralWidget()->height();
        // The menu bar takes what it takes, not a fixed allowance.
        QVERIFY(client < 7000 && client > 7000 - 720);
        QCOMPARE(window.tvwGroup->geometry(), QRect(0, 0, 4000, client - 320));
        QCOMPARE(window.lvwMember->geometry(), QRect(4100, 0, 5800, client - 320));
        QCOMPARE(window.lblFileName->geometry(), QRect(0, client - 300, 9900, 300));

        // The widths follow the outer width, as the heights the client's.
        window.resize(8000 - frame.left() - frame.right(), 5000);
        client = window.centralWidget()->height();
        QCOMPARE(window.tvwGroup->geometry(), QRect(0, 0, 3200, client - 320));
        QCOMPARE(window.lvwMember->geometry(), QRect(3300, 0, 4600, client - 320));
        QCOMPARE(window.lblFileName->geometry().bottom() + 1, client);

        // Minimised, the window keeps its layout.
        window.setWindowState(Qt::WindowMinimized);
        window.resize(6000, 4000);
        QCOMPARE(window.tvwGroup->geometry(), QRect(0, 0, 3200, client - 320));
    }

    void tinyWindowStopsTheLayoutAtTheFirstRefusedSize()
    {
        twips::setDpiForTesting(twips::PerInch);
        WorkingFolder folder;
        RecordingMessageService messages;
        frmMain window{QString()};
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QRect list = window.lvwMember->geometry();
        const QRect tree = window.tvwGroup->geometry();
        // The client area leaves no room for the label.
        window.resize(1000, 300);
        QCOMPARE(window.tvwGroup->geometry(), tree);
        QCOMPARE(window.lvwMember->geometry(), list);
    }
};

QTEST_MAIN(FrmMainLayoutTest)
#include "test_frmMainLayout.moc"
