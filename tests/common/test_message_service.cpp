#include "common/core/MessageService.h"
#include "tests/support/RecordingMessageService.h"

#include <QTest>

// Without a window toolkit nobody can answer a box: the command-line tool
// goes on as if its first button was pressed.
class MessageServiceTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void unansweredBoxTakesItsFirstButton_data()
    {
        QTest::addColumn<MessageButtons>("buttons");
        QTest::addColumn<MessageAnswer>("answer");
        QTest::newRow("Ok") << MessageButtons::Ok << MessageAnswer::Ok;
        QTest::newRow("Ok, Cancel") << MessageButtons::OkCancel << MessageAnswer::Ok;
        QTest::newRow("Yes, No") << MessageButtons::YesNo << MessageAnswer::Yes;
        QTest::newRow("Yes, No, Cancel") << MessageButtons::YesNoCancel << MessageAnswer::Yes;
    }
    void unansweredBoxTakesItsFirstButton()
    {
        QFETCH(MessageButtons, buttons);
        QFETCH(MessageAnswer, answer);
        QCOMPARE(firstAnswer(buttons), answer);
        QCOMPARE(showMessage(QStringLiteral("本文"), QStringLiteral("題"), buttons, MessageIcon::Question), answer);
        RecordingMessageService recorded;
        QCOMPARE(showMessage(QStringLiteral("本文"), QStringLiteral("題"), buttons, MessageIcon::Question), answer);
        QCOMPARE(recorded.count(), 1);
    }

    void installedServiceAnswersInsteadOfTheSilentOne()
    {
        {
            RecordingMessageService recorded;
            recorded.answerNext(MessageAnswer::No);
            QCOMPARE(showMessage(QStringLiteral("消しますか"), QStringLiteral("題"), MessageButtons::YesNo),
                     MessageAnswer::No);
            QCOMPARE(recorded.last().text, QStringLiteral("消しますか"));
            QCOMPARE(recorded.last().buttons, MessageButtons::YesNo);
        }
        QCOMPARE(showMessage(QStringLiteral("消しますか"), QStringLiteral("題"), MessageButtons::YesNo),
                 MessageAnswer::Yes);
    }
};

QTEST_GUILESS_MAIN(MessageServiceTest)
#include "test_message_service.moc"
