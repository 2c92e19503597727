// "Phone.ini" files that no program wrote: each is read to a sound result or
// refused quietly, and the program goes on.
#include "common/core/Program.h"
#include "tests/support/RecordingMessageService.h"
#include "tests/support/TestFiles.h"
#include "common/core/Settings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class HostileSettingsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void oddSettingsFilesGiveASoundResult_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("read");
        QTest::addColumn<QString>("databasePath");

        const QByteArray garbage = randomBytes(64 * 1024, 7);
        QTest::newRow("binary garbage") << garbage << true << QString();
        QTest::newRow("garbage around the key")
            << garbage.left(100) + QByteArray("\r\nDatabaseFile=/a.mdb\r\n") + garbage.left(100) << true
            << QStringLiteral("/a.mdb");
        QTest::newRow("invalid code page bytes") << QByteArray("DatabaseFile=/\x81\xFF\x80.mdb\r\n") << true
                                                 << QStringLiteral("/\uFFFD\uFFFD\uFFFD.mdb");
        QTest::newRow("no line end at all") << QByteArray("DatabaseFile=/x.mdb") << true << QStringLiteral("/x.mdb");
        QTest::newRow("nul bytes") << QByteArray("Database") + '\0' + QByteArray("File=/y.mdb\r\nDatabaseFile=/z.mdb") << true
                                   << QStringLiteral("/z.mdb");
        QTest::newRow("100 MB of one line") << QByteArray(100 * 1024 * 1024, 'A') << false << QStringLiteral("kept");
    }
    void oddSettingsFilesGiveASoundResult()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, read);
        QFETCH(QString, databasePath);
        QTemporaryDir folder;
        QFile file(folder.filePath(SettingsFileName));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        content.clear();

        const QString previous = QDir::currentPath();
        QDir::setCurrent(folder.path());
        RecordingMessageService messages;
        program().databasePath = QStringLiteral("kept");
        const QString result = ReadSettings();
        QDir::setCurrent(previous);
        QCOMPARE(!result.isEmpty(), read);
        QCOMPARE(program().databasePath, databasePath);
        QCOMPARE(messages.count(), 0);
    }

    void settingsFileThatIsAFolderIsRefusedQuietly()
    {
        QTemporaryDir folder;
        QVERIFY(QDir(folder.path()).mkdir(SettingsFileName));
        const QString previous = QDir::currentPath();
        QDir::setCurrent(folder.path());
        RecordingMessageService messages;
        program().databasePath = QStringLiteral("kept");
        QCOMPARE(ReadSettings(), QString());
        QDir::setCurrent(previous);
        QCOMPARE(program().databasePath, QStringLiteral("kept"));
    }
};

QTEST_GUILESS_MAIN(HostileSettingsTest)
#include "test_hostile_settings.moc"
