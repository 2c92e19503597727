#include "RecordingMessageService.h"
#include "ShowDatabaseError.h"

#include <QTest>

class DatabaseErrorTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void showsTwoLinesWithStopIconAndOwnTitle()
    {
        RecordingMessageService messages;
        ShowDatabaseError();
        QCOMPARE(messages.count(), 1);
        const MessageRequest &box = messages.last();
        QCOMPARE(box.text, QStringLiteral("ﾃﾞｰﾀﾍﾞｰｽが開けませんでした。\r\n排他ﾛｯｸがされている可能性があります。"));
        QCOMPARE(box.text.split(QStringLiteral("\r\n")).size(), 2);
        QCOMPARE(box.title, QStringLiteral("ﾃﾞｰﾀﾍﾞｰｽｵｰﾌﾟﾝｴﾗｰ"));
        QCOMPARE(box.buttons, MessageButtons::Ok);
        QCOMPARE(box.icon, MessageIcon::Critical);
    }
};

QTEST_GUILESS_MAIN(DatabaseErrorTest)
#include "test_database_error.moc"
