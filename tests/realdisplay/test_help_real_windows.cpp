// F1 pressed as a user presses it, in the real Vorla and Phone: with no help
// file in the program folder, the desktop is handed the manual's page of the
// window that has the keyboard; with one, the help file. The desktop opens a
// local file with xdg-open; a stand-in xdg-open first on PATH writes down
// what it was handed into the folder the program runs in.
#include "tests/realdisplay/Journey.h"
#include "tests/realdisplay/StandInOpener.h"

#include "manager/windows/frmMainTexts.h"
#include "tests/support/TestFiles.h"
#include "viewer/windows/ViewerTexts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

namespace {

const QString ManualFolder = QStringLiteral(KOBARU_BUILD_DIR "/share/doc/kobaru/manual");

QString fileUrl(const QString &path)
{
    return QString::fromUtf8(QUrl::fromLocalFile(QFileInfo(path).canonicalFilePath()).toEncoded());
}

} // namespace

class HelpRealWindows : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<RealDisplay> m_display;
    StandInOpener m_opener;

    bool focus(RealDisplay::WindowId window) const
    {
        m_display->xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(window)});
        return RealDisplay::waitUntil([&] { return m_display->focusWindow() == window; }, 5000);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_opener.install());
        m_display = std::make_unique<RealDisplay>();
        QVERIFY2(m_display->isRunning(), qPrintable(m_display->error()));
        QVERIFY2(m_display->startWindowManager(), "openbox did not take the screen");
    }
    void cleanupTestCase() { m_display.reset(); }

    void f1OpensTheHelpFileWhereItStandsElseTheManualPageOfTheWindowWithTheKeyboard_data()
    {
        QTest::addColumn<bool>("manager");
        QTest::addColumn<bool>("helpFileStands");
        QTest::addColumn<QString>("keysToWindow");
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("page");
        const QString vorlaMain = QRegularExpression::escape(vorla::frmMainTexts::ApplicationTitle)
                                  + QStringLiteral("  ");
        const QString lists = QStringLiteral("^内線電話帳ﾘｽﾄ作成画面$");
        const QString bar = QStringLiteral("^") + QRegularExpression::escape(phone::texts::ApplicationTitle) + u'$';
        QTest::newRow("Vorla's main window, no help file")
            << true << false << QString() << vorlaMain << QStringLiteral("vorla/index.html");
        QTest::newRow("Vorla's list window, no help file")
            << true << false << QStringLiteral("ctrl+l") << lists << QStringLiteral("vorla/lists.html");
        QTest::newRow("Vorla's main window, help file") << true << true << QString() << vorlaMain << QString();
        QTest::newRow("Vorla's list window, help file")
            << true << true << QStringLiteral("ctrl+l") << lists << QString();
        QTest::newRow("Phone's bar, no help file")
            << false << false << QString() << bar << QStringLiteral("phone/index.html");
        QTest::newRow("Phone's database choice, no help file")
            << false << false << QStringLiteral("alt+t d") << QStringLiteral("^ファイル選択$")
            << QStringLiteral("phone/database.html");
        // Without a title the keys have put the keyboard where it is to be.
        QTest::newRow("Phone's menu window reached by the keys, no help file")
            << false << false << QStringLiteral("alt Return") << QString() << QStringLiteral("phone/menus.html");
        QTest::newRow("Phone's bar, help file") << false << true << QString() << bar << QString();
    }
    void f1OpensTheHelpFileWhereItStandsElseTheManualPageOfTheWindowWithTheKeyboard()
    {
        QFETCH(bool, manager);
        QFETCH(bool, helpFileStands);
        QFETCH(QString, keysToWindow);
        QFETCH(QString, window);
        QFETCH(QString, page);
        Journey journey(*m_display);
        const QString helpFile = manager ? vorla::frmMainTexts::HelpFileName : phone::texts::main::HelpFile;
        if (helpFileStands)
            QVERIFY(writeFile(journey.folder.path() + u'/' + helpFile, "help"));
        QVERIFY(manager ? journey.startManager() : journey.startViewer());
        const RunningProgram &program = manager ? *journey.vorla : *journey.phone;
        const QList<RealDisplay::WindowId> before = program.windows();
        if (!keysToWindow.isEmpty()) {
            QVERIFY(focus(manager ? journey.managerWindow : journey.viewerBar));
            for (const QString &key : keysToWindow.split(u' '))
                m_display->key(key);
        }
        if (!window.isEmpty()) {
            const RealDisplay::WindowId target = program.waitForWindow(window);
            QVERIFY2(target, qPrintable(window));
            QVERIFY(focus(target));
        } else {
            // The window the keys opened, once it has the keyboard.
            const RealDisplay::WindowId opened = journey.waitForNewWindow(program, before);
            QVERIFY2(opened, "the keys opened no window");
            QVERIFY(journey.waitForFocus(opened));
        }
        journey.shot(QStringLiteral("before F1"));
        m_display->key(QStringLiteral("F1"));
        const QString expected = page.isEmpty() ? QDir(journey.folder.path()).filePath(helpFile)
                                                : QDir(ManualFolder).filePath(page);
        QVERIFY(QFileInfo(expected).isFile());
        QCOMPARE(StandInOpener::opened(journey.folder.path()), QStringList{fileUrl(expected)});
    }

    // Both programs read "Phone.ini" before their windows show; without it
    // they show a message box first, whose page explains the messages.
    void f1InTheMessageBoxAtStartUpOpensThePageOfTheMessages_data()
    {
        QTest::addColumn<bool>("manager");
        QTest::addColumn<QString>("page");
        QTest::newRow("Vorla") << true << QStringLiteral("vorla/errors.html");
        QTest::newRow("Phone") << false << QStringLiteral("phone/errors.html");
    }
    void f1InTheMessageBoxAtStartUpOpensThePageOfTheMessages()
    {
        QFETCH(bool, manager);
        QFETCH(QString, page);
        JourneyFolder folder;
        QVERIFY(folder.isReady());
        QVERIFY(QFile::remove(folder.path() + QStringLiteral("/Phone.ini")));
        const RunningProgram program(*m_display, manager ? QStringLiteral(KOBARU_VORLA) : QStringLiteral(KOBARU_PHONE),
                                     {}, folder.path());
        const QString title = QStringLiteral("^")
                              + QRegularExpression::escape(manager ? vorla::frmMainTexts::ApplicationTitle
                                                                   : phone::texts::ApplicationTitle)
                              + u'$';
        const RealDisplay::WindowId box = program.waitForWindow(title);
        QVERIFY(box);
        QVERIFY(focus(box));
        m_display->key(QStringLiteral("F1"));
        QCOMPARE(StandInOpener::opened(folder.path()), QStringList{fileUrl(QDir(ManualFolder).filePath(page))});
    }
};

QTEST_MAIN(HelpRealWindows)
#include "test_help_real_windows.moc"
