// The real message boxes: their title bar and their width.
#include "common/ui/JapaneseFonts.h"
#include "common/ui/WidgetMessageService.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <optional>

Q_DECLARE_METATYPE(std::optional<MessageAnswer>)

class WidgetMessageServiceTest : public QObject {
    Q_OBJECT

private:
    struct Shown {
        QString windowTitle;
        int width = 0;
        QFont font;
    };
    // Shows the box and reads it once it is on screen, then closes it.
    static Shown showAndRead(const QString &text, const QString &title)
    {
        Shown shown;
        QTimer::singleShot(0, [&shown] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            QVERIFY(box);
            shown.windowTitle = box->windowTitle();
            shown.width = box->width();
            shown.font = box->font();
            box->accept();
        });
        WidgetMessageService service;
        service.show(MessageRequest{text, title, MessageButtons::Ok, MessageIcon::None});
        return shown;
    }

private Q_SLOTS:
    void initTestCase() { installJapaneseFontSubstitutions(); }

    void boxIsWideEnoughForItsTitle_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("title");
        QTest::newRow("short text, the manager's title")
            << QStringLiteral("エラー") << QStringLiteral("「Kobaru」管理帳 ver.1.1.1");
        QTest::newRow("no text") << QString() << QStringLiteral("「Kobaru」管理帳 ver.1.1.1");
        QTest::newRow("the viewer's title") << QStringLiteral("OK") << QStringLiteral("Kobaru ver.1.0.2");
    }
    void boxIsWideEnoughForItsTitle()
    {
        QFETCH(QString, text);
        QFETCH(QString, title);
        const Shown shown = showAndRead(text, title);
        QCOMPARE(shown.windowTitle, title);
        QVERIFY2(shown.width >= WidgetMessageService::minimumWidthForTitle(title, shown.font),
                 qPrintable(QString::number(shown.width)));
        // The allowance leaves room for the window manager's buttons.
        QVERIFY(shown.width
                > QFontMetrics(shown.font).horizontalAdvance(title) + 5 * QFontMetrics(shown.font).height());
    }

    void enterPressesTheDefaultButton_data()
    {
        QTest::addColumn<int>("buttons");
        QTest::addColumn<std::optional<MessageAnswer>>("defaultAnswer");
        QTest::addColumn<int>("answer");
        QTest::newRow("yes or no, none named: はい")
            << int(MessageButtons::YesNo) << std::optional<MessageAnswer>() << int(MessageAnswer::Yes);
        QTest::newRow("yes or no, いいえ named")
            << int(MessageButtons::YesNo) << std::optional(MessageAnswer::No) << int(MessageAnswer::No);
        QTest::newRow("OK or cancel, cancel named")
            << int(MessageButtons::OkCancel) << std::optional(MessageAnswer::Cancel) << int(MessageAnswer::Cancel);
    }
    void enterPressesTheDefaultButton()
    {
        QFETCH(int, buttons);
        QFETCH(std::optional<MessageAnswer>, defaultAnswer);
        QFETCH(int, answer);
        QTimer::singleShot(0, [] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            QVERIFY(box);
            QTest::keyClick(box, Qt::Key_Return);
        });
        WidgetMessageService service;
        MessageRequest request{QStringLiteral("上書きしますか？"), QStringLiteral("Kobaru ver.1.0.2"),
                               MessageButtons(buttons), MessageIcon::Question, defaultAnswer};
        QCOMPARE(int(service.show(request)), answer);
        QCOMPARE(int(defaultAnswerOf(request)), answer);
    }

    void boxWithoutTitleShowsAnEmptyTitleBar()
    {
        // An empty title would make the toolkit show the program's name.
        QCoreApplication::setApplicationName(QStringLiteral("Vorla"));
        const Shown shown = showAndRead(QStringLiteral("「Kobaru」管理帳 ver.1.1.1"), QString());
        QVERIFY(!shown.windowTitle.isEmpty());
        QCOMPARE(shown.windowTitle.trimmed(), QString());
    }

    // Enter presses the button that has the focus, whichever it is.
    void enterPressesTheFocusedButtonOfABox_data()
    {
        QTest::addColumn<int>("buttons");
        QTest::addColumn<int>("focused");
        QTest::addColumn<int>("answer");
        QTest::newRow("はい") << int(MessageButtons::YesNo) << int(QMessageBox::Yes) << int(MessageAnswer::Yes);
        QTest::newRow("いいえ") << int(MessageButtons::YesNo) << int(QMessageBox::No) << int(MessageAnswer::No);
        QTest::newRow("キャンセル") << int(MessageButtons::OkCancel) << int(QMessageBox::Cancel)
                                    << int(MessageAnswer::Cancel);
    }
    void enterPressesTheFocusedButtonOfABox()
    {
        QFETCH(int, buttons);
        QFETCH(int, focused);
        QFETCH(int, answer);
        QTimer::singleShot(0, [focused] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            QVERIFY(box);
            QAbstractButton *button = box->button(QMessageBox::StandardButton(focused));
            QVERIFY(button);
            button->setFocus();
            QTest::keyClick(button, Qt::Key_Return);
            // A box that is still open ends here, with no answer of its buttons.
            if (box->isVisible())
                box->done(-1);
        });
        WidgetMessageService service;
        const MessageAnswer given = service.show(MessageRequest{QStringLiteral("よろしいですか？"),
                                                                QStringLiteral("確認"), MessageButtons(buttons),
                                                                MessageIcon::Question});
        QCOMPARE(int(given), answer);
    }
};

QTEST_MAIN(WidgetMessageServiceTest)
#include "test_widget_message_service.moc"
