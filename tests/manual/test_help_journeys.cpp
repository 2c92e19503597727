// F1 in the real programs on a real X display: Xvfb and openbox, Vorla and
// Phone started as processes, F1 typed through the X server with xdotool.
// The desktop opens local files with xdg-open; a stand-in xdg-open first on
// PATH writes down what it was handed.
#include "common/core/Cp932.h"
#include "tests/support/ProcessRun.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <memory>

namespace {

const QString Vorla = QStringLiteral(KOBARU_VORLA);
const QString Phone = QStringLiteral(KOBARU_PHONE);
const QString Tool = QStringLiteral(KOBARU_TOOL);
const QString ManualFolder = QStringLiteral(KOBARU_BUILD_DIR "/share/doc/kobaru/manual");

// A virtual display with a window manager for the length of one test
// program, on the first free display from :181 on.
class XDisplay {
public:
    XDisplay()
    {
        for (int number = 181; number <= 199 && m_name.isEmpty(); ++number) {
            if (QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(number)))
                continue;
            const QString name = QStringLiteral(":%1").arg(number);
            m_server.start(QStringLiteral("Xvfb"),
                           {name, QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("1280x1024x24"),
                            QStringLiteral("-nolisten"), QStringLiteral("tcp")});
            if (!m_server.waitForStarted())
                return;
            for (int i = 0; i < 50 && m_name.isEmpty(); ++i) {
                QTest::qWait(100);
                if (m_server.state() != QProcess::Running)
                    break;
                if (QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number)))
                    m_name = name;
            }
            if (m_name.isEmpty() && m_server.state() == QProcess::Running) {
                m_server.kill();
                m_server.waitForFinished();
            }
        }
        if (m_name.isEmpty())
            return;
        m_windowManager.setProcessEnvironment(environment());
        m_windowManager.start(QStringLiteral("openbox"), {});
        m_windowManager.waitForStarted();
        QTest::qWait(500);
    }
    ~XDisplay()
    {
        for (QProcess *process : {&m_windowManager, &m_server}) {
            process->terminate();
            if (!process->waitForFinished(3000)) {
                process->kill();
                process->waitForFinished();
            }
        }
    }
    XDisplay(const XDisplay &) = delete;
    XDisplay &operator=(const XDisplay &) = delete;

    bool isUp() const { return !m_name.isEmpty(); }

    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), m_name);
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        return env;
    }

    // xdotool with its arguments; its standard output.
    QString xdotool(const QStringList &arguments) const
    {
        QProcess tool;
        tool.setProcessEnvironment(environment());
        tool.start(QStringLiteral("xdotool"), arguments);
        tool.waitForFinished(15000);
        return QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
    }

    // Waits for a visible window whose title matches and gives it the
    // keyboard; false when none showed.
    bool focusWindow(const QString &title) const
    {
        for (int i = 0; i < 100; ++i) {
            const QString ids = xdotool(
                {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), title});
            if (!ids.isEmpty()) {
                const QString id = ids.split(u'\n').last();
                QTest::qWait(300);
                xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), id});
                QTest::qWait(300);
                return true;
            }
            QTest::qWait(100);
        }
        return false;
    }

    void key(const QString &keys) const
    {
        xdotool({QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("100"), keys});
        QTest::qWait(300);
    }

private:
    QString m_name;
    QProcess m_server;
    QProcess m_windowManager;
};

// A program folder with the demo directory and, when asked, its
// "Phone.ini" (without it both programs start with a message box), a stand-in
// xdg-open that writes down its arguments, and the program started there.
class ProgramRun {
public:
    ProgramRun(const XDisplay &display, const QString &program, bool helpFileStands, const QString &helpFileName,
               bool settingsStand)
    {
        const QString folder = m_folder.path();
        m_ready = runProcess(Tool, {QStringLiteral("demo"), folder + QStringLiteral("/demo.mdb")}).exitCode == 0
                  && (!settingsStand
                      || writeFile(folder + QStringLiteral("/Phone.ini"),
                                   cp932::encode(QStringLiteral("DatabaseFile=%1/demo.mdb\r\n").arg(folder))))
                  && (!helpFileStands || writeFile(folder + u'/' + helpFileName, "help"))
                  && writeFile(folder + QStringLiteral("/bin/xdg-open"),
                               QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" >> '%1/opened'\n").arg(folder).toUtf8())
                  && QFile::setPermissions(folder + QStringLiteral("/bin/xdg-open"),
                                           QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        if (!m_ready)
            return;
        QProcessEnvironment env = display.environment();
        env.insert(QStringLiteral("PATH"), folder + QStringLiteral("/bin:") + env.value(QStringLiteral("PATH")));
        m_program.setProcessEnvironment(env);
        m_program.setWorkingDirectory(folder);
        QStringList arguments;
        if (program == Vorla)
            arguments.append(folder + QStringLiteral("/demo.mdb"));
        m_program.start(program, arguments);
        m_program.waitForStarted();
    }
    ~ProgramRun()
    {
        m_program.kill();
        m_program.waitForFinished();
    }
    ProgramRun(const ProgramRun &) = delete;
    ProgramRun &operator=(const ProgramRun &) = delete;

    bool isReady() const { return m_ready && m_program.state() == QProcess::Running; }
    QString folder() const { return m_folder.path(); }

    // What the stand-in opener was handed, once it was.
    QStringList opened() const
    {
        for (int i = 0; i < 50; ++i) {
            const QByteArray lines = readBytes(m_folder.path() + QStringLiteral("/opened"));
            if (!lines.isEmpty())
                return QString::fromUtf8(lines).trimmed().split(u'\n');
            QTest::qWait(100);
        }
        return {};
    }

private:
    QTemporaryDir m_folder;
    bool m_ready = false;
    QProcess m_program;
};

QString fileUrl(const QString &path)
{
    return QString::fromUtf8(QUrl::fromLocalFile(path).toEncoded());
}

} // namespace

class HelpJourneysTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<XDisplay> m_display;

private Q_SLOTS:
    void initTestCase()
    {
        for (const QString &tool : {QStringLiteral("Xvfb"), QStringLiteral("openbox"), QStringLiteral("xdotool")}) {
            if (QStandardPaths::findExecutable(tool).isEmpty())
                QSKIP(qPrintable(tool + QStringLiteral(" is not installed (scripts/setup.sh installs it)")));
        }
        m_display = std::make_unique<XDisplay>();
        QVERIFY2(m_display->isUp(), "no free display from :181 to :199");
    }
    void cleanupTestCase() { m_display.reset(); }

    void f1OpensTheHelpFileWhereItStandsElseTheManualPageOfTheWindowWithTheKeyboard_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("helpFile");
        QTest::addColumn<bool>("helpFileStands");
        QTest::addColumn<QString>("keysToWindow");
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("page");
        QTest::addColumn<bool>("settingsStand");
        QTest::newRow("Vorla's main window, no help file")
            << Vorla << QStringLiteral("Vorla.hlp") << false << QString() << QStringLiteral("管理帳")
            << QStringLiteral("vorla/index.html") << true;
        QTest::newRow("Vorla's list window, no help file")
            << Vorla << QStringLiteral("Vorla.hlp") << false << QStringLiteral("ctrl+l")
            << QStringLiteral("内線電話帳ﾘｽﾄ作成画面") << QStringLiteral("vorla/lists.html") << true;
        QTest::newRow("Vorla's main window, help file") << Vorla << QStringLiteral("Vorla.hlp") << true << QString()
                                                        << QStringLiteral("管理帳") << QString() << true;
        QTest::newRow("Vorla's list window, help file")
            << Vorla << QStringLiteral("Vorla.hlp") << true << QStringLiteral("ctrl+l")
            << QStringLiteral("内線電話帳ﾘｽﾄ作成画面") << QString() << true;
        QTest::newRow("Phone's bar, no help file")
            << Phone << QStringLiteral("Phone.hlp") << false << QString() << QStringLiteral("^Kobaru ver")
            << QStringLiteral("phone/index.html") << true;
        QTest::newRow("Phone's database choice, no help file")
            << Phone << QStringLiteral("Phone.hlp") << false << QStringLiteral("alt+t d")
            << QStringLiteral("^ファイル選択$") << QStringLiteral("phone/database.html") << true;
        QTest::newRow("Phone's menu window reached by the keys, no help file")
            << Phone << QStringLiteral("Phone.hlp") << false << QStringLiteral("alt Return") << QString()
            << QStringLiteral("phone/menus.html") << true;
        QTest::newRow("Phone's bar, help file") << Phone << QStringLiteral("Phone.hlp") << true << QString()
                                                << QStringLiteral("^Kobaru ver") << QString() << true;
        QTest::newRow("Vorla's message box at start-up, no help file")
            << Vorla << QStringLiteral("Vorla.hlp") << false << QString()
            << QStringLiteral("^「Kobaru」管理帳 ver.1.1.1$") << QStringLiteral("vorla/errors.html") << false;
        QTest::newRow("Phone's message box at start-up, no help file")
            << Phone << QStringLiteral("Phone.hlp") << false << QString() << QStringLiteral("^Kobaru ver.1.0.2$")
            << QStringLiteral("phone/errors.html") << false;
    }
    void f1OpensTheHelpFileWhereItStandsElseTheManualPageOfTheWindowWithTheKeyboard()
    {
        QFETCH(QString, program);
        QFETCH(QString, helpFile);
        QFETCH(bool, helpFileStands);
        QFETCH(QString, keysToWindow);
        QFETCH(QString, window);
        QFETCH(QString, page);
        QFETCH(bool, settingsStand);
        const ProgramRun run(*m_display, program, helpFileStands, helpFile, settingsStand);
        QVERIFY(run.isReady());
        if (!keysToWindow.isEmpty()) {
            QVERIFY(
                m_display->focusWindow(program == Vorla ? QStringLiteral("管理帳") : QStringLiteral("^Kobaru ver")));
            for (const QString &key : keysToWindow.split(u' '))
                m_display->key(key);
        }
        // Without a title the keys have put the keyboard where it is to be.
        if (!window.isEmpty())
            QVERIFY2(m_display->focusWindow(window), qPrintable(window));
        m_display->key(QStringLiteral("F1"));
        const QString expected = page.isEmpty() ? QDir(run.folder()).filePath(helpFile)
                                                : QDir(ManualFolder).filePath(page);
        QCOMPARE(run.opened(), QStringList{fileUrl(QFileInfo(expected).canonicalFilePath())});
        QVERIFY(QFileInfo(expected).isFile());
    }
};

QTEST_GUILESS_MAIN(HelpJourneysTest)
#include "test_help_journeys.moc"
