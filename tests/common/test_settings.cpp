#include "common/core/Cp932.h"
#include "common/core/Program.h"
#include "tests/support/RecordingMessageService.h"
#include "common/core/Settings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class SettingsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void settingValueFollowsTheReadersRules_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("value");
        const QString crlf = LineSeparator;
        QTest::newRow("blanks around") << QStringLiteral("DatabaseFile = C:\\dir\\a.mdb ") + crlf
                                       << QStringLiteral("C:\\dir\\a.mdb");
        QTest::newRow("small letters") << QStringLiteral("databasefile=x.mdb") + crlf << QStringLiteral("x.mdb");
        QTest::newRow("no last line end") << QStringLiteral("A=1") + crlf + QStringLiteral("DatabaseFile=y.mdb")
                                          << QStringLiteral("y.mdb");
        QTest::newRow("inside a longer key wins") << QStringLiteral("OldDatabaseFileX=old") + crlf
                                                         + QStringLiteral("DatabaseFile=new") + crlf
                                                  << QStringLiteral("old");
        QTest::newRow("line feeds alone run to the end")
            << QStringLiteral("DatabaseFile=a\nB=c\n") << QStringLiteral("a\nB=c\n");
        QTest::newRow("missing key") << QStringLiteral("Other=1") + crlf << QString();
        QTest::newRow("missing equals") << QStringLiteral("DatabaseFile") + crlf << QString();
        QTest::newRow("empty text") << QString() << QString();
        QTest::newRow("japanese path") << QStringLiteral("DatabaseFile=/共有/電話帳.mdb") + crlf
                                       << QStringLiteral("/共有/電話帳.mdb");
    }
    void settingValueFollowsTheReadersRules()
    {
        QFETCH(QString, text);
        QFETCH(QString, value);
        QCOMPARE(GetSettingValue(DatabaseFileKey, text), value);
        QVERIFY(text.endsWith(LineSeparator));
    }

    void readSettingsTakesTheDatabaseFromTheCurrentFolder()
    {
        QTemporaryDir folder;
        QFile file(folder.filePath(SettingsFileName));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(cp932::encode(QStringLiteral("DatabaseFile= /共有/電話帳.mdb \r\n")));
        file.close();
        const QString previous = QDir::currentPath();
        QDir::setCurrent(folder.path());
        RecordingMessageService messages;
        program().databasePath.clear();
        const QString path = ReadSettings();
        QDir::setCurrent(previous);
        QCOMPARE(path, QDir::toNativeSeparators(QDir(folder.path()).canonicalPath()) + QDir::separator()
                           + SettingsFileName);
        QCOMPARE(program().databasePath, QStringLiteral("/共有/電話帳.mdb"));
        QCOMPARE(messages.count(), 0);
    }

    void missingSettingsFileShowsTheMessageAndKeepsThePath()
    {
        QTemporaryDir folder;
        const QString previous = QDir::currentPath();
        QDir::setCurrent(folder.path());
        RecordingMessageService messages;
        program().applicationTitle = QStringLiteral("Kobaru ver.1.0.2");
        program().databasePath = QStringLiteral("kept.mdb");
        QCOMPARE(ReadSettings(), QString());
        QDir::setCurrent(previous);
        QCOMPARE(program().databasePath, QStringLiteral("kept.mdb"));
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.last().text, QStringLiteral("Phone.ini ファイルが見つかりませんでした"));
        QCOMPARE(messages.last().title, QStringLiteral("Kobaru ver.1.0.2"));
        QCOMPARE(messages.last().icon, MessageIcon::None);
    }

    void unreadableSettingsEndQuietly()
    {
        QTemporaryDir folder;
        QVERIFY(QDir(folder.path()).mkdir(SettingsFileName)); // a folder of that name
        const QString previous = QDir::currentPath();
        QDir::setCurrent(folder.path());
        RecordingMessageService messages;
        program().databasePath = QStringLiteral("kept.mdb");
        QCOMPARE(ReadSettings(), QString());
        QDir::setCurrent(previous);
        QCOMPARE(program().databasePath, QStringLiteral("kept.mdb"));
        QCOMPARE(messages.count(), 0);
    }

    void rootFolderGivesASingleSeparator()
    {
        QCOMPARE(settingsFilePath(QString()), QDir::separator() + SettingsFileName);
        const QString previous = QDir::currentPath();
        QDir::setCurrent(QDir::rootPath());
        QCOMPARE(settingsFilePath(findProgramFolder()), QDir::separator() + SettingsFileName);
        QDir::setCurrent(previous);
    }
};

QTEST_GUILESS_MAIN(SettingsTest)
#include "test_settings.moc"
