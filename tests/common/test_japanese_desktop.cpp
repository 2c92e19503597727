#include "common/ui/JapaneseDesktop.h"

#include "common/core/MessageService.h"
#include "common/core/ShellOpener.h"
#include "common/ui/DesktopSession.h"
#include "common/ui/DesktopShellOpener.h"
#include "common/ui/WidgetMessageService.h"

#include <QAbstractButton>
#include <QFontInfo>
#include <QMessageBox>
#include <QTest>

class JapaneseDesktopTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { installJapaneseDesktop(); }

    void messageBoxButtonsReadInJapanese()
    {
        QMessageBox box(QMessageBox::Question, QStringLiteral("グループ削除確認"), QStringLiteral("よろしいですか？"),
                        QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(box.button(QMessageBox::Yes)->text().remove(u'&'), QStringLiteral("はい(Y)").remove(u'&'));
        QCOMPARE(box.button(QMessageBox::No)->text().remove(u'&'), QStringLiteral("いいえ(N)").remove(u'&'));
    }

    void messageBoxTextUsesAJapaneseGothic()
    {
        const QFontInfo font(QApplication::font());
        QVERIFY2(font.family().contains(QStringLiteral("Gothic"), Qt::CaseInsensitive)
                     || font.family().contains(QStringLiteral("ゴシック")),
                 qPrintable(font.family()));
    }

    // A window program's message boxes are real windows and its targets go
    // to the desktop while its session lives; afterwards nothing points at
    // the session's services any more.
    void sessionServesBoxesAndTargetsWhileItLives()
    {
        QVERIFY(!dynamic_cast<WidgetMessageService *>(&messageService()));
        QVERIFY(!dynamic_cast<DesktopShellOpener *>(&shellOpener()));
        {
            const DesktopSession session;
            QVERIFY(dynamic_cast<WidgetMessageService *>(&messageService()));
            QVERIFY(dynamic_cast<DesktopShellOpener *>(&shellOpener()));
        }
        QVERIFY(!dynamic_cast<WidgetMessageService *>(&messageService()));
        QVERIFY(!dynamic_cast<DesktopShellOpener *>(&shellOpener()));
        QCOMPARE(shellOpener().open(QStringLiteral("https://example.com/")), ShellOpener::OpenFailed);
        QCOMPARE(showMessage(QStringLiteral("よろしいですか？"), QStringLiteral("確認"), MessageButtons::YesNo),
                 MessageAnswer::Yes);
    }
};

QTEST_MAIN(JapaneseDesktopTest)
#include "test_japanese_desktop.moc"
