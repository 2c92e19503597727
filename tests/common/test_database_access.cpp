#include "common/core/Program.h"
#include "tests/support/RecordingMessageService.h"
#include "common/core/ShowDatabaseError.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class DatabaseAccessTest : public QObject {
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

    void databaseCountsAsOpenOnlyForAnExistingFile()
    {
        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("電話帳.mdb"));
        QFile(file).open(QIODevice::WriteOnly);
        const QString previous = QDir::currentPath();
        QDir::setCurrent(folder.path());
        // An empty name would find the current folder; it still counts as closed.
        program().databasePath.clear();
        QVERIFY(!isDatabaseOpen());
        program().databasePath = folder.path();
        QVERIFY(!isDatabaseOpen());
        program().databasePath = folder.filePath(QStringLiteral("none.mdb"));
        QVERIFY(!isDatabaseOpen());
        program().databasePath = file;
        QVERIFY(isDatabaseOpen());
        QDir::setCurrent(previous);
        program().databasePath.clear();
    }
};

QTEST_GUILESS_MAIN(DatabaseAccessTest)
#include "test_database_access.moc"
