// Takes the manual's pictures (docs/manual/images/) from the real windows of
// Vorla and Phone on the demo directory, through the real-window journeys'
// layer: each picture is one step of a journey, the windows reached as a
// user reaches them and cut out of the screen with their frames. Run by
// scripts/manual-shots.sh; not a test of the suite.
#include "tests/realdisplay/Journey.h"

#include <QDir>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

namespace {

const QString Images = qEnvironmentVariableIsSet("KOBARU_MANUAL_IMAGES")
                           ? qEnvironmentVariable("KOBARU_MANUAL_IMAGES")
                           : QStringLiteral(KOBARU_SOURCE_DIR "/docs/manual/images");

// The demo's rows the pictures show.
constexpr int ClericalSection = 3; // 庶務係, under 総務課 under 総務部
constexpr int Sato = 7;            // 佐藤 一郎 in 庶務係, with a memo of four days
constexpr int LastOfSection = 9;   // 高田 優子, the last of 庶務係

} // namespace

class ManualShots : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<RealDisplay> m_display;

    // The window with the frame the window manager draws round it.
    QRect framed(RealDisplay::WindowId window) const
    {
        QProcess xprop;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), m_display->name());
        xprop.setProcessEnvironment(environment);
        xprop.start(QStringLiteral("xprop"),
                    {QStringLiteral("-id"), QString::number(window), QStringLiteral("_NET_FRAME_EXTENTS")});
        xprop.waitForFinished();
        const QStringList sides =
            QString::fromUtf8(xprop.readAllStandardOutput()).section(u'=', 1).remove(u' ').trimmed().split(u',');
        const QRect inside = m_display->windowRect(window);
        if (sides.size() != 4)
            return inside;
        return inside.adjusted(-sides[0].toInt(), -sides[2].toInt(), sides[1].toInt(), sides[3].toInt());
    }
    // Every mapped window of the program, with frames, as one picture on
    // white where no window stands.
    void saveAllWindows(const QString &name, const RunningProgram &program) const
    {
        QList<QRect> windows;
        QRect all;
        for (RealDisplay::WindowId window : program.windows()) {
            windows.append(framed(window));
            all = all.united(windows.last());
        }
        const QImage screen = steadyScreen(all);
        QImage picture(all.size(), QImage::Format_RGB32);
        picture.fill(Qt::white);
        QPainter painter(&picture);
        for (const QRect &window : windows)
            painter.drawImage(window.topLeft() - all.topLeft(), screen.copy(window));
        painter.end();
        QVERIFY2(picture.save(QDir(Images).filePath(name + QStringLiteral(".png"))), qPrintable(name));
    }
    // The screen once the area has been drawn: not black (the screen is black
    // where nothing is), and the same in two looks in a row.
    QImage steadyScreen(const QRect &area) const
    {
        QImage screen;
        QImage last;
        RealDisplay::waitUntil([&] {
            screen = m_display->screenshot();
            const QImage part = screen.copy(area);
            const bool steady = part == last
                                && Journey::countColour(part, part.rect(), Qt::black) < part.width() * part.height();
            last = part;
            return steady;
        });
        return screen;
    }
    // The area as it is shown now, to tell when it shows something else.
    QImage looks(const QRect &area) const { return steadyScreen(area).copy(area); }
    void save(const QString &name, const QRect &area, const QImage &changedFrom = {}) const
    {
        if (!changedFrom.isNull())
            RealDisplay::waitUntil([&] { return m_display->screenshot().copy(area) != changedFrom; });
        QVERIFY2(steadyScreen(area).copy(area).save(QDir(Images).filePath(name + QStringLiteral(".png"))),
                 qPrintable(name));
    }
    void keys(const QString &sequence) const
    {
        for (const QString &key : sequence.split(u' '))
            m_display->key(key);
    }
    void focus(RealDisplay::WindowId window) const
    {
        m_display->xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(window)});
        RealDisplay::waitUntil([&] { return m_display->focusWindow() == window; });
    }
    void close(RealDisplay::WindowId window) const
    {
        m_display->xdotool({QStringLiteral("windowclose"), QString::number(window)});
        RealDisplay::waitUntil([&] { return !m_display->isViewable(window); });
    }

private slots:
    void initTestCase()
    {
        QVERIFY(QDir().mkpath(Images));
        m_display = std::make_unique<RealDisplay>();
        QVERIFY2(m_display->isRunning(), qPrintable(m_display->error()));
        QVERIFY2(m_display->startWindowManager(), "openbox did not take the screen");
    }
    void cleanupTestCase() { m_display.reset(); }

    void vorla()
    {
        Journey journey(*m_display);
        QVERIFY(journey.startManager());
        const RunningProgram &program = *journey.vorla;
        const RealDisplay::WindowId main = journey.managerWindow;
        save(QStringLiteral("vorla-start"), framed(main));

        // 総務部 > 総務課 > 庶務係, chosen with the keys in the tree.
        focus(main);
        const QImage atStart = looks(framed(main));
        keys(QStringLiteral("Down Right Down Right Down"));
        journey.manager->expand(Journey::groupKey(1));
        journey.manager->expand(Journey::groupKey(2));
        journey.manager->choose(Journey::groupKey(ClericalSection));
        save(QStringLiteral("vorla-main"), framed(main), atStart);

        // The list's pop-up menu with its sort submenu open, then the sort,
        // from a place a few rows below the list's last member.
        const QPoint belowRows = journey.item(Journey::memberKey(LastOfSection)) + QPoint(40, 60);
        QList<RealDisplay::WindowId> before = program.windows();
        m_display->click(belowRows, 3);
        QVERIFY(journey.waitForNewWindow(program, before));
        const QList<RealDisplay::WindowId> popup = program.windows();
        keys(QStringLiteral("Down Down Down Right"));
        QVERIFY(journey.waitForNewWindow(program, popup));
        saveAllWindows(QStringLiteral("vorla-popup"), program);
        keys(QStringLiteral("Return"));
        const RealDisplay::WindowId sort = program.waitForWindow(QStringLiteral("^並べ替え画面$"));
        QVERIFY(sort);
        save(QStringLiteral("vorla-sort"), framed(sort));
        close(sort);

        // A member's properties: a double-click on its row.
        focus(main);
        m_display->doubleClick(journey.item(Journey::memberKey(Sato)));
        const RealDisplay::WindowId properties = program.waitForWindow(QStringLiteral("のﾌﾟﾛﾊﾟﾃｨ$"));
        QVERIFY(properties);
        save(QStringLiteral("vorla-properties"), framed(properties));
        keys(QStringLiteral("Escape"));
        QVERIFY(program.waitUntilGone(QStringLiteral("のﾌﾟﾛﾊﾟﾃｨ$")));

        // A new member: the pop-up menu's first entry.
        before = program.windows();
        m_display->click(belowRows, 3);
        QVERIFY(journey.waitForNewWindow(program, before));
        keys(QStringLiteral("Down Return"));
        const RealDisplay::WindowId newMember = program.waitForWindow(QStringLiteral("^新しいﾒﾝﾊﾞｰ$"));
        QVERIFY(newMember);
        save(QStringLiteral("vorla-new-member"), framed(newMember));
        keys(QStringLiteral("Escape"));
        QVERIFY(program.waitUntilGone(QStringLiteral("^新しいﾒﾝﾊﾞｰ$")));

        // The two searches, from the menu bar.
        const struct {
            const char *entry;
            const char *title;
            const char *key;
            const char *picture;
        } searches[] = {{"mnuFind", "^ﾒﾝﾊﾞｰ検索画面$", "山", "vorla-find"},
                        {"mnuFindNumber", "^番号検索画面$", "21", "vorla-number-find"}};
        for (const auto &search : searches) {
            focus(main);
            m_display->click(journey.menuBarEntry(QString::fromLatin1(search.entry)));
            const RealDisplay::WindowId find = program.waitForWindow(QString::fromUtf8(search.title));
            QVERIFY(find);
            focus(find);
            m_display->type(QString::fromUtf8(search.key));
            const QImage typed = looks(framed(find));
            keys(QStringLiteral("Return"));
            save(QString::fromLatin1(search.picture), framed(find), typed);
            close(find);
        }

        focus(main);
        keys(QStringLiteral("ctrl+l"));
        const RealDisplay::WindowId lists = program.waitForWindow(QStringLiteral("^内線電話帳ﾘｽﾄ作成画面$"));
        QVERIFY(lists);
        save(QStringLiteral("vorla-lists"), framed(lists));
        keys(QStringLiteral("Escape"));
        if (!program.waitUntilGone(QStringLiteral("^内線電話帳ﾘｽﾄ作成画面$"), 2000))
            close(lists);

        focus(main);
        keys(QStringLiteral("ctrl+o"));
        const RealDisplay::WindowId chooser = program.waitForWindow(QStringLiteral("^ﾃﾞｰﾀﾍﾞｰｽﾌｧｲﾙを開く$"));
        QVERIFY(chooser);
        save(QStringLiteral("vorla-open"), framed(chooser));
        close(chooser);
    }

    void vorlaWithoutADirectory()
    {
        JourneyFolder folder;
        QVERIFY(folder.isReady());
        const RunningProgram program(*m_display, QStringLiteral(KOBARU_VORLA), {}, folder.path());
        const RealDisplay::WindowId main = program.waitForWindow(QStringLiteral("管理帳 ver.1.1.1  "));
        QVERIFY(main);
        const QRect inside = m_display->windowRect(main);
        steadyScreen(inside);
        m_display->click(m_display->at(main, QPoint(inside.width() * 3 / 4, inside.height() / 2)), 3);
        const RealDisplay::WindowId box = program.waitForWindow(QStringLiteral("^「Kobaru」管理帳 ver.1.1.1$"));
        QVERIFY(box);
        save(QStringLiteral("vorla-no-database"), framed(box));
        keys(QStringLiteral("Return"));
    }

    void phone()
    {
        Journey journey(*m_display);
        QVERIFY(journey.startViewer());
        const RunningProgram &program = *journey.phone;
        save(QStringLiteral("phone-bar"), framed(journey.viewerBar));

        // 番号一覧, then pointing at 総務部, 総務課 and 庶務係 in turn.
        const RealDisplay::WindowId root = journey.openRootMenu();
        QVERIFY(root);
        QList<RealDisplay::WindowId> before = program.windows();
        m_display->pointAt(m_display->at(root, ViewerPlaces::menuRow(5)));
        const RealDisplay::WindowId department = journey.waitForNewWindow(program, before);
        QVERIFY(department);
        before = program.windows();
        m_display->pointAt(
            m_display->at(department, ViewerPlaces::menuRow(1, QStringLiteral("03-3210-1000"),
                                                            QStringLiteral("03-3210-1099"), false)));
        const RealDisplay::WindowId section = journey.waitForNewWindow(program, before);
        QVERIFY(section);
        before = program.windows();
        m_display->pointAt(m_display->at(
            section, ViewerPlaces::menuRow(0, QStringLiteral("03-3210-1100"), QStringLiteral("03-3210-1199"), false)));
        const RealDisplay::WindowId clerical = journey.waitForNewWindow(program, before);
        QVERIFY(clerical);
        saveAllWindows(QStringLiteral("phone-cascade"), program);

        // A member with an ordinary number: a double-click opens its memo.
        m_display->doubleClick(m_display->at(
            clerical, ViewerPlaces::menuRow(0, QStringLiteral("03-3210-1110"), QStringLiteral("03-3210-1119"), false)));
        const RealDisplay::WindowId memo = program.waitForWindow(QStringLiteral("^メモ$"));
        QVERIFY(memo);
        save(QStringLiteral("phone-memo"), framed(memo));
        keys(QStringLiteral("Escape"));
        QVERIFY(program.waitUntilGone(QStringLiteral("^メモ$")));

        focus(journey.viewerBar);
        m_display->click(journey.barEntry(QStringLiteral("mnuFind")));
        const RealDisplay::WindowId find = program.waitForWindow(QStringLiteral("^ﾒﾝﾊﾞｰ検索画面$"));
        QVERIFY(find);
        focus(find);
        m_display->type(QStringLiteral("山"));
        const QImage typed = looks(framed(find));
        keys(QStringLiteral("Return"));
        save(QStringLiteral("phone-find"), framed(find), typed);
        close(find);

        focus(journey.viewerBar);
        keys(QStringLiteral("alt+t d"));
        const RealDisplay::WindowId chooser = program.waitForWindow(QStringLiteral("^ファイル選択$"));
        QVERIFY(chooser);
        save(QStringLiteral("phone-database"), framed(chooser));
        keys(QStringLiteral("Escape"));
    }
};

QTEST_MAIN(ManualShots)
#include "manual_shots.moc"
