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

    // A path with Japanese characters written by an editor in code page 932
    // or in UTF-8: the code page's reading wins unless it names no file and
    // the UTF-8 reading names one.
    void databasePathIsReadInTheCodePageOrElseAsUtf8_data()
    {
        QTest::addColumn<bool>("writtenAsUtf8");
        QTest::addColumn<bool>("codePageFileExists");
        QTest::addColumn<bool>("utf8FileExists");
        QTest::addColumn<bool>("readAsUtf8");
        QTest::addColumn<QByteArray>("lineEnd");
        QTest::newRow("code page, its file exists") << false << true << false << false << QByteArray("\r\n");
        QTest::newRow("code page, no file") << false << false << false << false << QByteArray("\r\n");
        QTest::newRow("UTF-8, its file exists") << true << false << true << true << QByteArray("\r\n");
        QTest::newRow("UTF-8 with LF, its file exists") << true << false << true << true << QByteArray("\n");
        QTest::newRow("UTF-8, no file either way") << true << false << false << false << QByteArray("\r\n");
        QTest::newRow("UTF-8, both readings name a file") << true << true << true << false << QByteArray("\r\n");
    }
    void databasePathIsReadInTheCodePageOrElseAsUtf8()
    {
        QFETCH(bool, writtenAsUtf8);
        QFETCH(bool, codePageFileExists);
        QFETCH(bool, utf8FileExists);
        QFETCH(bool, readAsUtf8);
        QFETCH(QByteArray, lineEnd);
        QTemporaryDir folder;
        const QString meant = folder.filePath(QStringLiteral("総務部の電話帳.mdb"));
        const QByteArray line = QByteArrayLiteral("DatabaseFile=")
                                + (writtenAsUtf8 ? meant.toUtf8() : cp932::encode(meant)) + lineEnd;
        // What the code page makes of the bytes.
        QString lineText = cp932::decode(line);
        const QString codePageReading = GetSettingValue(DatabaseFileKey, lineText);
        QCOMPARE(codePageReading == meant, !writtenAsUtf8);
        const auto touch = [](const QString &path) {
            QFile file(path);
            return file.open(QIODevice::WriteOnly);
        };
        if (codePageFileExists)
            QVERIFY(touch(codePageReading));
        if (utf8FileExists)
            QVERIFY(touch(meant));
        QFile file(folder.filePath(SettingsFileName));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(line);
        file.close();

        const QString previous = QDir::currentPath();
        QDir::setCurrent(folder.path());
        RecordingMessageService messages;
        program().databasePath.clear();
        QVERIFY(!ReadSettings().isEmpty());
        QDir::setCurrent(previous);
        QCOMPARE(program().databasePath, readAsUtf8 ? meant : codePageReading);
        QCOMPARE(messages.count(), 0);
        // Read, never rewritten.
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), line);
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
