// What `cmake --install` gives a desktop: the programs, valid desktop entries
// that start them, their icons, the launchers that start Vorla and Phone in
// the home folder, the directory file's MIME type, the AppStream metadata and
// the user manuals. Installs this build into a temporary prefix once.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct Run {
    int exitCode = -1;
    QString output;
};

Run runProgram(const QString &program, const QStringList &arguments,
               const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    Run run;
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = process.exitCode();
    run.output = QString::fromUtf8(process.readAll());
    return run;
}

// The keys of a desktop entry's main group, as written (no locale, no escapes).
QHash<QString, QString> desktopEntryKeys(const QString &path)
{
    QHash<QString, QString> keys;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return keys;
    bool inEntry = false;
    for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1Char('[')))
            inEntry = line == QStringLiteral("[Desktop Entry]");
        else if (inEntry && line.contains(QLatin1Char('=')))
            keys.insert(line.section(QLatin1Char('='), 0, 0), line.section(QLatin1Char('='), 1));
    }
    return keys;
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool isExecutableFile(const QString &path)
{
    const QFileInfo info(path);
    return info.isFile() && info.isExecutable();
}

} // namespace

class InstallTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_prefix;
    QTemporaryDir m_mimeData;

    QString installed(const QString &relativePath) const { return m_prefix.filePath(relativePath); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_prefix.isValid());
        const Run run = runProgram(QStringLiteral(KOBARU_CMAKE),
                                   {QStringLiteral("--install"), QStringLiteral(KOBARU_BUILD_DIR),
                                    QStringLiteral("--prefix"), m_prefix.path()});
        QVERIFY2(run.exitCode == 0, qPrintable(run.output));
    }

    void installedProgramsAreExecutable_data()
    {
        QTest::addColumn<QString>("program");
        for (const char *name : {"Vorla", "Phone", "kobaru", "kobaru-vorla", "kobaru-phone"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void installedProgramsAreExecutable()
    {
        QFETCH(QString, program);
        QVERIFY(isExecutableFile(installed(QStringLiteral("bin/") + program)));
    }

    // What Debian's policy asks beside the programs: the licence in the
    // machine-readable copyright format (copyright-format 1.0), with the
    // licence's notice and its whole permission text as LICENSE has them
    // (Debian calls this MIT licence "Expat"); the changelog and the manual
    // pages, compressed as policy asks.
    void copyrightFileCarriesTheLicenceInDebiansFormat()
    {
        const QStringList licence =
            QString::fromUtf8(fileBytes(QStringLiteral(KOBARU_SOURCE_DIR "/LICENSE"))).trimmed().split(u'\n');
        const qsizetype permissionAt = licence.indexOf(QRegularExpression(QStringLiteral("Permission .*")));
        QVERIFY(permissionAt > 0);
        QStringList expected{QStringLiteral(
                                 "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"),
                             QStringLiteral("Upstream-Name: Kobaru"),
                             QString(),
                             QStringLiteral("Files: *"),
                             QStringLiteral("Copyright: 2026 The Kobaru authors"),
                             QStringLiteral("License: Expat")};
        QVERIFY(licence.contains(QStringLiteral("Copyright (c) 2026 The Kobaru authors")));
        for (const QString &line : licence.mid(permissionAt))
            expected.append(line.isEmpty() ? QStringLiteral(" .") : u' ' + line);
        const QString copyright = QString::fromUtf8(fileBytes(installed(QStringLiteral("share/doc/kobaru/copyright"))));
        QCOMPARE(copyright.split(u'\n'), expected << QString());
    }

    void compressedFilesAreTheirSourcesGzippedWithoutNameOrTime_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("source");
        QTest::newRow("changelog") << QStringLiteral("share/doc/kobaru/changelog.gz")
                                   << QStringLiteral("packaging/changelog");
        for (const char *page : {"Vorla", "Phone", "kobaru-phone", "kobaru-vorla"})
            QTest::newRow(page) << QStringLiteral("share/man/man1/%1.1.gz").arg(QLatin1String(page))
                                << QStringLiteral("packaging/man/%1.1").arg(QLatin1String(page));
    }
    void compressedFilesAreTheirSourcesGzippedWithoutNameOrTime()
    {
        QFETCH(QString, file);
        QFETCH(QString, source);
        const QByteArray gzip = fileBytes(installed(file));
        QVERIFY(gzip.size() > 10);
        QCOMPARE(gzip.left(3), QByteArray("\x1f\x8b\x08"));
        // No file name (FNAME), a zero time, the best compression (XFL 2):
        // gzip -9n, as Debian's policy asks.
        QCOMPARE(gzip.at(3) & 0x08, 0);
        QCOMPARE(gzip.mid(4, 4), QByteArray(4, '\0'));
        QCOMPARE(int(gzip.at(8)), 2);

        const Run run = runProgram(QStringLiteral("gzip"), {QStringLiteral("-dc"), installed(file)});
        QCOMPARE(run.exitCode, 0);
        QString expected = QString::fromUtf8(fileBytes(QStringLiteral(KOBARU_SOURCE_DIR "/") + source));
        expected.replace(QStringLiteral("@PROJECT_VERSION@"), QStringLiteral(KOBARU_VERSION));
        QCOMPARE(run.output, expected);
    }

    // `man -k kobaru` finds a page by its NAME line: "name \- description",
    // the description naming Kobaru. The page's header names the version.
    void manualPagesNameTheirProgramAndKobaru_data()
    {
        QTest::addColumn<QString>("program");
        for (const char *program : {"Vorla", "Phone", "kobaru-phone", "kobaru-vorla"})
            QTest::newRow(program) << QString::fromLatin1(program);
    }
    void manualPagesNameTheirProgramAndKobaru()
    {
        QFETCH(QString, program);
        const Run run = runProgram(QStringLiteral("gzip"),
                                   {QStringLiteral("-dc"),
                                    installed(QStringLiteral("share/man/man1/%1.1.gz").arg(program))});
        QCOMPARE(run.exitCode, 0);
        const QStringList lines = run.output.split(u'\n');
        QVERIFY(lines.first().startsWith(QStringLiteral(".TH ")));
        QVERIFY2(lines.first().contains(QStringLiteral("\"Kobaru " KOBARU_VERSION "\"")), qPrintable(lines.first()));
        const qsizetype nameAt = lines.indexOf(QStringLiteral(".SH NAME"));
        QVERIFY(nameAt > 0 && nameAt + 1 < lines.size());
        const QString name = lines.at(nameAt + 1);
        QString written = program;
        written.replace(u'-', QStringLiteral("\\-"));
        QVERIFY2(name.startsWith(written + QStringLiteral(" \\- ")), qPrintable(name));
        QVERIFY2(name.contains(QStringLiteral("Kobaru")), qPrintable(name));
    }

    void desktopEntriesPassTheValidator_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::newRow("Vorla") << QStringLiteral("kobaru-vorla.desktop");
        QTest::newRow("Phone") << QStringLiteral("kobaru-phone.desktop");
    }
    void desktopEntriesPassTheValidator()
    {
        QFETCH(QString, entry);
        const QString validator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
        QVERIFY2(!validator.isEmpty(), "desktop-file-validate is missing (Debian package desktop-file-utils)");
        const QString path = installed(QStringLiteral("share/applications/") + entry);
        QVERIFY(QFile::exists(path));
        const Run run = runProgram(validator, {path});
        QCOMPARE(run.exitCode, 0);
        // Warnings and hints too: a clean entry prints nothing.
        QCOMPARE(run.output, QString());
    }

    void desktopEntriesStartTheInstalledProgramWithTheirIcon_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("exec");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("mimeTypes");
        QTest::newRow("Vorla opens the directory file it is given through its launcher")
            << QStringLiteral("kobaru-vorla.desktop") << QStringLiteral("kobaru-vorla %f") << QStringLiteral("Vorla")
            << QStringLiteral("application/x-kobaru-directory;");
        QTest::newRow("Phone starts through its launcher")
            << QStringLiteral("kobaru-phone.desktop") << QStringLiteral("kobaru-phone") << QStringLiteral("Phone")
            << QString();
    }
    void desktopEntriesStartTheInstalledProgramWithTheirIcon()
    {
        QFETCH(QString, entry);
        QFETCH(QString, exec);
        QFETCH(QString, name);
        QFETCH(QString, mimeTypes);
        const QHash<QString, QString> keys = desktopEntryKeys(installed(QStringLiteral("share/applications/") + entry));
        QCOMPARE(keys.value(QStringLiteral("Name")), name);
        QCOMPARE(keys.value(QStringLiteral("Exec")), exec);
        QCOMPARE(keys.value(QStringLiteral("MimeType")), mimeTypes);
        // Qt's X11 windows are of the class named by the program's file name;
        // the desktop finds a window's entry by it.
        QCOMPARE(keys.value(QStringLiteral("StartupWMClass")), name);
        QVERIFY(isExecutableFile(installed(QStringLiteral("bin/") + name)));
        QVERIFY(isExecutableFile(installed(QStringLiteral("bin/") + exec.section(QLatin1Char(' '), 0, 0))));

        const QString icon = keys.value(QStringLiteral("Icon"));
        QVERIFY(!icon.isEmpty());
        QImageReader reader(installed(QStringLiteral("share/icons/hicolor/scalable/apps/%1.svg").arg(icon)));
        reader.setScaledSize(QSize(48, 48));
        const QImage image = reader.read();
        QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
        QCOMPARE(image.size(), QSize(48, 48));
    }

    // The programs look for the manual in share/doc/kobaru/manual one level
    // above their own folder.
    void everyPageAndPictureOfTheManualsIsInstalledWhereTheProgramsLookForIt()
    {
        const QDir source(QStringLiteral(KOBARU_SOURCE_DIR "/docs/manual"));
        const QDir manual(installed(QStringLiteral("bin/../share/doc/kobaru/manual")));
        QStringList files;
        QDirIterator it(source.path(), {QStringLiteral("*.html"), QStringLiteral("*.css"), QStringLiteral("*.png")},
                        QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            files.append(source.relativeFilePath(it.next()));
        QVERIFY(files.contains(QStringLiteral("vorla/index.html")));
        QVERIFY(files.contains(QStringLiteral("phone/index.html")));
        for (const QString &file : files) {
            QFile installedFile(manual.filePath(file));
            QFile sourceFile(source.filePath(file));
            QVERIFY2(installedFile.open(QIODevice::ReadOnly) && sourceFile.open(QIODevice::ReadOnly), qPrintable(file));
            QVERIFY2(installedFile.readAll() == sourceFile.readAll(), qPrintable(file));
        }
        QVERIFY(!QFileInfo::exists(manual.filePath(QStringLiteral("CMakeLists.txt"))));
    }

    // Vorla and Phone read "Phone.ini" from the folder they start in; each
    // launcher must start the program beside it there, whatever folder the
    // desktop was in. A directory file given to Vorla's launcher as a relative
    // path is found from the folder it was started in; a server location is
    // passed on as it is.
    void launchersStartTheirProgramBesideThemInTheHomeFolder_data()
    {
        QTest::addColumn<QString>("launcher");
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("expectedArguments");
        QTest::newRow("Vorla, a relative directory file made absolute")
            << QStringLiteral("kobaru-vorla") << QStringLiteral("Vorla")
            << QStringList{QStringLiteral("files/電話帳 2.mdb")} << QStringLiteral("%1/files/電話帳 2.mdb");
        QTest::newRow("Vorla, an absolute directory file kept")
            << QStringLiteral("kobaru-vorla") << QStringLiteral("Vorla") << QStringList{QStringLiteral("/srv/a.mdb")}
            << QStringLiteral("/srv/a.mdb");
        QTest::newRow("Vorla, a server location kept") << QStringLiteral("kobaru-vorla") << QStringLiteral("Vorla")
                                                       << QStringList{QStringLiteral("postgresql://db.example/kobaru")}
                                                       << QStringLiteral("postgresql://db.example/kobaru");
        QTest::newRow("Vorla without a file")
            << QStringLiteral("kobaru-vorla") << QStringLiteral("Vorla") << QStringList() << QString();
        QTest::newRow("Phone, its arguments passed on")
            << QStringLiteral("kobaru-phone") << QStringLiteral("Phone") << QStringList{QStringLiteral("an argument")}
            << QStringLiteral("an argument");
    }
    void launchersStartTheirProgramBesideThemInTheHomeFolder()
    {
        QFETCH(QString, launcher);
        QFETCH(QString, program);
        QFETCH(QStringList, arguments);
        QFETCH(QString, expectedArguments);
        QTemporaryDir folder;
        const QString bin = folder.filePath(QStringLiteral("bin"));
        const QString home = folder.filePath(QStringLiteral("ホーム"));
        const QString elsewhere = folder.filePath(QStringLiteral("elsewhere"));
        for (const QString &path : {bin, home, elsewhere})
            QVERIFY(QDir().mkpath(path));
        QVERIFY(QFile::copy(installed(QStringLiteral("bin/") + launcher), bin + u'/' + launcher));
        // A stand-in program that tells where it was started and with what.
        {
            QFile stub(bin + u'/' + program);
            QVERIFY(stub.open(QIODevice::WriteOnly));
            stub.write("#!/bin/sh\necho \"$PWD|$#|$*\"\n");
            stub.close();
            QVERIFY(stub.setPermissions(stub.permissions() | QFileDevice::ExeOwner));
        }

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), home);
        QProcess process;
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(elsewhere);
        // Started by a relative path, which must not be read from the home folder.
        process.start(QStringLiteral("../bin/") + launcher, arguments);
        QVERIFY(process.waitForFinished(60000));
        QCOMPARE(process.exitCode(), 0);
        const QString passed = expectedArguments.contains(QStringLiteral("%1")) ? expectedArguments.arg(elsewhere)
                                                                                : expectedArguments;
        QCOMPARE(QString::fromUtf8(process.readAllStandardOutput()),
                 QStringLiteral("%1|%2|%3\n").arg(home).arg(arguments.isEmpty() ? 0 : 1).arg(passed));
    }

    // File managers take a directory file for the MIME type of our own that
    // Vorla's entry declares, by its name *.mdb and its SQLite content; an
    // Access file of the same name keeps its own type, and an SQLite file of
    // another name is not taken for a directory file.
    void directoryFilesAreKnownByTheirMimeTypeAndAccessFilesKeepTheirs_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("mimeType");
        QTest::newRow("a directory file")
            << QStringLiteral("demo.mdb") << QByteArray() << QStringLiteral("application/x-kobaru-directory");
        QTest::newRow("an Access file") << QStringLiteral("x.mdb")
                                        << QByteArray("\x00\x01\x00\x00Standard Jet DB\x00", 20).append(2028, '\0')
                                        << QStringLiteral("application/vnd.ms-access");
        QTest::newRow("an SQLite file of another name")
            << QStringLiteral("demo.db") << QByteArray() << QStringLiteral("application/vnd.sqlite3");
    }
    void directoryFilesAreKnownByTheirMimeTypeAndAccessFilesKeepTheirs()
    {
        QFETCH(QString, fileName);
        QFETCH(QByteArray, content);
        QFETCH(QString, mimeType);
        for (const char *tool : {"update-mime-database", "gio"})
            QVERIFY2(!QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty(),
                     qPrintable(QStringLiteral("%1 is missing (Debian packages shared-mime-info, libglib2.0-bin)")
                                    .arg(QString::fromLatin1(tool))));
        // The machine's MIME database with our type beside it, in one folder,
        // as the package installs it; built once for the cases.
        const QString data = m_mimeData.filePath(QStringLiteral("share"));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_DATA_DIRS"), data);
        environment.insert(QStringLiteral("XDG_DATA_HOME"), m_mimeData.filePath(QStringLiteral("home")));
        environment.insert(QStringLiteral("GIO_USE_VFS"), QStringLiteral("local"));
        Run run;
        const QString packages = data + QStringLiteral("/mime/packages");
        if (!QFileInfo::exists(packages)) {
            QVERIFY(QDir().mkpath(packages));
            QVERIFY(QFile::copy(installed(QStringLiteral("share/mime/packages/kobaru.xml")),
                                packages + QStringLiteral("/kobaru.xml")));
            const QDir system(QStringLiteral("/usr/share/mime/packages"));
            const QStringList systemPackages = system.entryList({QStringLiteral("*.xml")}, QDir::Files);
            QVERIFY(systemPackages.contains(QStringLiteral("freedesktop.org.xml")));
            for (const QString &package : systemPackages)
                QVERIFY(QFile::copy(system.filePath(package), packages + u'/' + package));
            run = runProgram(QStringLiteral("update-mime-database"), {data + QStringLiteral("/mime")}, environment);
            QVERIFY2(run.exitCode == 0, qPrintable(run.output));
        }

        QTemporaryDir folder;
        const QString file = folder.filePath(fileName);
        if (content.isEmpty()) {
            run = runProgram(installed(QStringLiteral("bin/kobaru")), {QStringLiteral("demo"), file}, environment);
            QVERIFY2(run.exitCode == 0, qPrintable(run.output));
        } else {
            QFile written(file);
            QVERIFY(written.open(QIODevice::WriteOnly));
            QCOMPARE(written.write(content), content.size());
        }
        run = runProgram(QStringLiteral("gio"),
                         {QStringLiteral("info"), QStringLiteral("-a"), QStringLiteral("standard::content-type"), file},
                         environment);
        QVERIFY2(run.exitCode == 0, qPrintable(run.output));
        QVERIFY2(run.output.contains(QStringLiteral("standard::content-type: ") + mimeType + u'\n'),
                 qPrintable(run.output));
    }

    // What software centres read: both programs' metainfo, valid, each naming
    // its installed desktop entry.
    void appStreamMetadataPassesTheValidator()
    {
        const QString validator = QStandardPaths::findExecutable(QStringLiteral("appstreamcli"));
        QVERIFY2(!validator.isEmpty(), "appstreamcli is missing (Debian package appstream)");
        for (const char *program : {"vorla", "phone"})
            QVERIFY(QFile::exists(installed(
                QStringLiteral("share/metainfo/invalid.kobaru.%1.metainfo.xml").arg(QString::fromLatin1(program)))));
        const Run run = runProgram(validator,
                                   {QStringLiteral("validate-tree"), QStringLiteral("--no-net"), m_prefix.path()});
        QVERIFY2(run.exitCode == 0, qPrintable(run.output));
    }
};

QTEST_MAIN(InstallTest)
#include "test_install.moc"
