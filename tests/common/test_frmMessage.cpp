#include "common/ui/Twips.h"
#include "common/ui/frmMessage.h"

#include <QAccessible>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTest>

class MessageWindowTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { twips::setDpiForTesting(96); }

    void promptIsBlueBoldGothicAndCentred()
    {
        frmMessage window;
        auto *label = window.findChild<QLabel *>(QStringLiteral("lblPrompt"));
        QVERIFY(label);
        QCOMPARE(label, window.lblPrompt);
        QCOMPARE(label->text(), QStringLiteral("メッセージ"));
        QCOMPARE(label->font().family(), QStringLiteral("ＭＳ ゴシック"));
        QCOMPARE(label->font().pointSize(), 12);
        QVERIFY(label->font().bold());
        QCOMPARE(label->palette().color(QPalette::WindowText), QColor(0, 0, 255));
        QVERIFY(label->alignment() & Qt::AlignHCenter);
        // At 96 DPI a pixel is 15 twips.
        QCOMPARE(label->geometry(), QRect(8, 32, 441, 41));
        QCOMPARE(window.size(), QSize(459, 106));
        window.lblPrompt->setText(QStringLiteral("ただいまファイルを読込中です"));
        QCOMPARE(label->text(), QStringLiteral("ただいまファイルを読込中です"));
    }

    void screenReadersFindAnAlertThatSaysTheText()
    {
        frmMessage window;
        window.lblPrompt->setText(QStringLiteral("ただいまファイルを読込中です"));
        QAccessibleInterface *alert = QAccessible::queryAccessibleInterface(&window);
        QVERIFY(alert);
        QCOMPARE(alert->role(), QAccessible::AlertMessage);
        QCOMPARE(alert->text(QAccessible::Name), QStringLiteral("ただいまファイルを読込中です"));
    }

    void windowDrawsAFrameThatStandsOutFromItsFace()
    {
        frmMessage window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QImage shot = window.grab().toImage();
        const QColor face = shot.pixelColor(shot.width() / 2, 4);
        for (const QPoint &edge :
             {QPoint(0, shot.height() / 2), QPoint(shot.width() / 2, 0), QPoint(shot.width() - 1, shot.height() / 2),
              QPoint(shot.width() / 2, shot.height() - 1)})
            QVERIFY2(shot.pixelColor(edge) != face, qPrintable(QStringLiteral("%1,%2").arg(edge.x()).arg(edge.y())));
    }

    void windowOffersNoWayToCloseIt()
    {
        frmMessage window;
        const Qt::WindowFlags flags = window.windowFlags();
        QVERIFY(flags & Qt::CustomizeWindowHint);
        QVERIFY(!(flags & Qt::WindowCloseButtonHint));
        QVERIFY(!(flags & Qt::WindowTitleHint));
        QVERIFY(!(flags & Qt::WindowMinMaxButtonsHint));
        QVERIFY(window.windowTitle().isEmpty());
        window.show();
        QTest::keyClick(&window, Qt::Key_Escape);
        QVERIFY(window.isVisible());
    }

    void pleaseWaitShowsItsTextOverTheOwnerUntilTheScopeEnds()
    {
        QWidget owner;
        owner.show();
        {
            const PleaseWait wait(&owner, QStringLiteral("ただいまファイルを登録中です"));
            const QList<frmMessage *> windows = owner.findChildren<frmMessage *>();
            QCOMPARE(windows.size(), 1);
            QVERIFY(windows.first()->isVisible());
            QCOMPARE(windows.first()->lblPrompt->text(), QStringLiteral("ただいまファイルを登録中です"));
        }
        QVERIFY(owner.findChildren<frmMessage *>().isEmpty());
    }

    void pleaseWaitWhoseOwnerGoesFirstDeletesNothingTwice()
    {
        auto *owner = new QWidget;
        const PleaseWait wait(owner, QStringLiteral("ただいま、登録ミスデータを削除中です"));
        QCOMPARE(owner->findChildren<frmMessage *>().size(), 1);
        // The owner takes the window along; the guard must not delete it again.
        delete owner;
    }

    void centredOriginRoundsThenDropsTheFraction_data()
    {
        QTest::addColumn<double>("screen");
        QTest::addColumn<double>("window");
        QTest::addColumn<int>("origin");
        QTest::newRow("odd difference") << 15360.0 << 6885.0 << 4237;
        QTest::newRow("even difference") << 12000.0 << 1590.0 << 5205;
        QTest::newRow("fraction rounds first") << 12000.6 << 6885.0 << 2558;
        QTest::newRow("half rounds to even") << 12000.5 << 6885.0 << 2558;
        QTest::newRow("window wider than screen") << 6000.0 << 6885.0 << -442;
    }
    void centredOriginRoundsThenDropsTheFraction()
    {
        QFETCH(double, screen);
        QFETCH(double, window);
        QFETCH(int, origin);
        QCOMPARE(frmMessage::centredOrigin(screen, window), origin);
    }

    void windowIsCentredOnTheScreen()
    {
        const QRect area = QGuiApplication::primaryScreen()->geometry();
        frmMessage window;
        const int left = (twips::fromPixelsX(area.width()) - frmMessage::WidthTwips) / 2;
        const int top = (twips::fromPixelsY(area.height()) - frmMessage::HeightTwips) / 2;
        QCOMPARE(window.pos(), area.topLeft() + QPoint(twips::toPixelsX(left), twips::toPixelsY(top)));
    }
};

QTEST_MAIN(MessageWindowTest)
#include "test_frmMessage.moc"
