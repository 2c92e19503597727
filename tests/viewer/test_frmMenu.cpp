// The menu windows: their rows, sizes and places, pointing, opening and
// scrolling, on the offscreen platform with a fixed screen and clock, and
// timers that move only when a test advances them.
#include "common/core/DirectoryStore.h"
#include "tests/support/MissingServerDriver.h"
#include "tests/support/DamagedDirectory.h"
#include "tests/support/RecordingMessageService.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WalHolder.h"
#include "tests/support/RecordingShellOpener.h"
#include "tests/viewer/ManualMenuTimers.h"
#include "tests/viewer/ViewerFixture.h"
#include "common/ui/JapaneseFonts.h"
#include "viewer/windows/FittedText.h"
#include "viewer/windows/ViewerTexts.h"
#include "viewer/windows/frmMain.h"
#include "viewer/windows/frmMemo.h"

#include <QAccessible>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QWheelEvent>

#include <memory>

using namespace phone;

namespace {

// Opens everything and notes how many boxes had been shown by then.
class BoxCountingOpener final : public ShellOpener {
public:
    explicit BoxCountingOpener(const RecordingMessageService &messages) : m_messages(messages)
    {
        installShellOpener(this);
    }
    ~BoxCountingOpener() override { installShellOpener(nullptr); }

    int open(const QString &target) override
    {
        opened.append(target);
        boxesBeforeOpening.append(m_messages.count());
        return OpenSucceeded;
    }

    QStringList opened;
    QList<int> boxesBeforeOpening;

private:
    const RecordingMessageService &m_messages;
};

} // namespace

class MenuWindowTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TestDirectory> directory;
    std::unique_ptr<ManualMenuTimers> timers;
    std::unique_ptr<frmMain> main;

    frmMenu *root()
    {
        main->Show0Group(0);
        frmMenu *menu = main->cascade().frmMenus[0];
        if (!menu || !menu->isVisible())
            return nullptr;
        return menu;
    }

    // The submenu of row i of the window, opened as the pause would open it.
    frmMenu *submenu(frmMenu *parent, int i)
    {
        parent->ShowSubMenu(i);
        return main->cascade().frmMenus[parent->frmIndex + 1];
    }

    int rowNamed(frmMenu *menu, const QString &name)
    {
        for (int i = 0; i < menu->rowCount(); ++i)
            if (menu->row(i).lblMember == name)
                return i;
        return -1;
    }

    // Presses go straight to the widget they name, so they are given to the
    // painted rows at the place of a window point.
    static QWidget *rowsOf(frmMenu *menu) { return menu->findChild<QWidget *>(QStringLiteral("rows")); }
    static QPoint onRows(frmMenu *menu, QPoint windowPoint) { return rowsOf(menu)->mapFrom(menu, windowPoint); }

    static void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // Gives a window the focus as the window manager does, and waits until
    // the viewer has seen it arrive. (Qt counts the bar as active while one of
    // its menu windows is, so waiting for the bar's activation is not enough.)
    static void focus(QWidget *window)
    {
        window->activateWindow();
        QTRY_COMPARE(QGuiApplication::focusWindow(), window->windowHandle());
    }
    void focusBar() { focus(main.get()); }

private Q_SLOTS:
    void initTestCase() { fixViewerWorld(); }

    void init()
    {
        directory = std::make_unique<TestDirectory>();
        program().databasePath = directory->databasePath();
        timers = std::make_unique<ManualMenuTimers>();
        main = std::make_unique<frmMain>();
        main->move(100, 40);
        main->resize(280, 30);
    }

    void cleanup()
    {
        frmMemo::setTestDriver({});
        main.reset();
        settle();
        timers.reset();
        directory.reset();
    }

    void submenuListsMembersBySortNumberThenSubgroups()
    {
        GroupRecord group;
        group.name = QStringLiteral("総務部");
        group.phoneNumber = QStringLiteral("100");
        group.faxNumber = QStringLiteral("200");
        const int groupId = directory->addGroup(group);
        directory->addMember(groupId, QStringLiteral("後藤"), QStringLiteral("1002"), 2);
        directory->addMember(groupId, QStringLiteral("青木"), QStringLiteral("1001"), 1);
        const int subgroup = directory->addGroup(groupId, QStringLiteral("庶務課"));

        frmMenu *menu = submenu(root(), 0);
        QVERIFY(menu && menu->isVisible());
        QCOMPARE(menu->frmIndex, qint16(1));
        QCOMPARE(menu->MemberNumber, qsizetype(2));
        QCOMPARE(menu->GroupNumber, qsizetype(1));
        QCOMPARE(menu->row(0).lblMember, QStringLiteral("青木"));
        QCOMPARE(menu->row(0).lblNumber, QStringLiteral("1001"));
        QCOMPARE(menu->row(1).lblMember, QStringLiteral("後藤"));
        QCOMPARE(menu->row(2).lblMember, QStringLiteral("庶務課"));
        QCOMPARE(menu->row(2).lblParentID, QStringLiteral(" %1").arg(subgroup));
        QVERIFY(menu->row(2).imgParentVisible);
        QVERIFY(!menu->row(0).imgParentVisible);
        QVERIFY(menu->lblPhone->isVisible());
        QCOMPARE(menu->lblPhone->text(), QStringLiteral("   TEL:100"));
        QCOMPARE(menu->lblFax->text(), QStringLiteral("   FAX:200"));
        QCOMPARE(menu->row(0).top, 450);
        QCOMPARE(main->cascade().MenuNumber, qint16(1));
        // Level with the pointed row, overlapping its parent by 100 twips: the
        // root is 1500 twips (100 pixels) wide inside its 1-pixel border, and
        // its first row's top is 0, so the submenu starts 102 - 7 pixels to
        // the right and 1 + 50 twips (3 pixels) down.
        frmMenu *parent = main->cascade().frmMenus[0];
        QCOMPARE(parent->width(), 102);
        QCOMPARE(menu->pos() - parent->pos(), QPoint(95, 4));
    }

    void screenReadersReadTheRowsTheWindowPaints()
    {
        GroupRecord group;
        group.name = QStringLiteral("総務部");
        group.phoneNumber = QStringLiteral("100");
        const int groupId = directory->addGroup(group);
        directory->addMember(memberWithMemo(groupId, QStringLiteral("青木"), QStringLiteral("1001"),
                                            QStringLiteral("x"), FixedNow.addDays(-3)));
        directory->addMember(groupId, texts::menu::Separator, QString(), 2);
        directory->addMember(directory->addGroup(groupId, QStringLiteral("庶務課")), QStringLiteral("後藤"),
                             QStringLiteral("1101"));

        frmMenu *parent = root();
        QCOMPARE(QAccessible::queryAccessibleInterface(rowsOf(parent))->text(QAccessible::Name), texts::main::Browse);
        frmMenu *menu = submenu(parent, 0);
        QAccessibleInterface *canvas = QAccessible::queryAccessibleInterface(rowsOf(menu));
        QVERIFY(canvas);
        QCOMPARE(canvas->role(), QAccessible::PopupMenu);
        QCOMPARE(canvas->text(QAccessible::Name), group.name);
        // The TEL line, then the rows in their order.
        QCOMPARE(canvas->childCount(), 1 + int(menu->rowCount()));
        QCOMPARE(canvas->child(0)->text(QAccessible::Name), menu->lblPhone->text());
        for (int i = 0; i < canvas->childCount(); ++i)
            QCOMPARE(canvas->indexOfChild(canvas->child(i)), i);
        QAccessibleInterface *member = canvas->child(1);
        QCOMPARE(member->role(), QAccessible::MenuItem);
        QCOMPARE(member->text(QAccessible::Name), QStringLiteral("青木 1001"));
        QCOMPARE(member->text(QAccessible::Description), texts::menu::MemoThisWeek);
        QCOMPARE(member->parent(), canvas);
        QCOMPARE(canvas->child(2)->role(), QAccessible::Separator);
        QAccessibleInterface *subgroup = canvas->child(3);
        QCOMPARE(subgroup->text(QAccessible::Name), QStringLiteral("庶務課"));
        QCOMPARE(subgroup->text(QAccessible::Description), QString());
        QVERIFY(subgroup->state().expandable);
        QVERIFY(!member->state().expandable);

        // The marked row is the selected and focused one.
        menu->markRow(0);
        QVERIFY(member->state().selected && member->state().focused);
        QVERIFY(!subgroup->state().selected);
        QCOMPARE(canvas->focusChild(), member);

        // Its click action does what a click does: the subgroup opens, its
        // first row marked.
        QVERIFY(subgroup->actionInterface()->actionNames().contains(QStringLiteral("click")));
        subgroup->actionInterface()->doAction(QStringLiteral("click"));
        QTRY_VERIFY(main->cascade().frmMenus[2] && main->cascade().frmMenus[2]->isVisible());
        QCOMPARE(main->cascade().frmMenus[2]->groupName(), QStringLiteral("庶務課"));
        QVERIFY(subgroup->state().selected);
    }

    // A group's row is expanded while its window is open, collapsed before
    // and after.
    void aGroupRowIsExpandedWhileItsWindowIsOpen()
    {
        const int groupId = directory->addGroup(0, QStringLiteral("総務部"));
        directory->addMember(directory->addGroup(groupId, QStringLiteral("庶務課")), QStringLiteral("後藤"),
                             QStringLiteral("1101"));
        frmMenu *menu = submenu(root(), 0);
        QAccessibleInterface *canvas = QAccessible::queryAccessibleInterface(rowsOf(menu));
        QAccessibleInterface *row = canvas->child(canvas->childCount() - 1);
        QCOMPARE(row->text(QAccessible::Name), QStringLiteral("庶務課"));
        QVERIFY(row->state().collapsed && !row->state().expanded);
        row->actionInterface()->doAction(QStringLiteral("click"));
        QTRY_VERIFY(main->cascade().frmMenus[2] && main->cascade().frmMenus[2]->isVisible());
        QVERIFY(row->state().expanded && !row->state().collapsed);
        // The member rows of the window below are no groups.
        QAccessibleInterface *below = QAccessible::queryAccessibleInterface(rowsOf(main->cascade().frmMenus[2]));
        QVERIFY(!below->child(below->childCount() - 1)->state().expandable);
        main->cascade().frmMenus[2]->close();
        QVERIFY(!row->state().expanded && row->state().collapsed);
    }

    void phoneLinesShowOnlyWhatIsSet_data()
    {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("fax");
        QTest::addColumn<int>("firstRowTop");
        QTest::newRow("telephone only") << "100"
                                        << "" << 225;
        QTest::newRow("neither") << ""
                                 << "" << 0;
    }
    void phoneLinesShowOnlyWhatIsSet()
    {
        QFETCH(QString, phone);
        QFETCH(QString, fax);
        QFETCH(int, firstRowTop);
        GroupRecord group;
        group.name = QStringLiteral("経理部");
        group.phoneNumber = phone;
        group.faxNumber = fax;
        const int groupId = directory->addGroup(group);
        directory->addMember(groupId, QStringLiteral("A"), QStringLiteral("1"));
        frmMenu *menu = submenu(root(), 0);
        QCOMPARE(menu->lblPhone->isVisible(), !phone.isEmpty());
        QVERIFY(!menu->lblFax->isVisible());
        QCOMPARE(menu->row(0).top, firstRowTop);
        QCOMPARE(twips::fromPixelsY(menu->backgroundRect(0).top() - 1), firstRowTop);
    }

    void memoIconShowsTheMemosAge_data()
    {
        QTest::addColumn<QString>("memo");
        QTest::addColumn<QDateTime>("written");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<int>("icon");
        QTest::newRow("today") << "x" << FixedNow.addSecs(-3600) << true << int(MemoIcon::Blue);
        QTest::newRow("3 days") << "x" << FixedNow.addDays(-3) << true << int(MemoIcon::Yellow);
        QTest::newRow("7 days") << "x" << FixedNow.addDays(-7) << true << int(MemoIcon::Red);
        QTest::newRow("no date") << "x" << QDateTime() << true << int(MemoIcon::Red);
        QTest::newRow("empty memo") << "" << FixedNow << false << int(MemoIcon::Blue);
    }
    void memoIconShowsTheMemosAge()
    {
        QFETCH(QString, memo);
        QFETCH(QDateTime, written);
        QFETCH(bool, visible);
        QFETCH(int, icon);
        directory->addMember(memberWithMemo(0, QStringLiteral("田中"), QStringLiteral("1"), memo, written));
        frmMenu *menu = root();
        QCOMPARE(menu->row(0).imgNoteVisible, visible);
        if (visible)
            QCOMPARE(int(menu->row(0).imgNote), icon);
    }

    void linkNumbersAreHidden_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<bool>("shown");
        QTest::newRow("web") << "http://intra.example.jp/" << false;
        QTest::newRow("mail") << "mailto:soumu@example.jp" << false;
        QTest::newRow("file") << "FILE" << false;
        QTest::newRow("extension") << "1234" << true;
    }
    void linkNumbersAreHidden()
    {
        QFETCH(QString, number);
        QFETCH(bool, shown);
        if (number == QStringLiteral("FILE")) {
            number = directory->filePath(QStringLiteral("座席表.pdf"));
            QFile(number).open(QIODevice::WriteOnly);
        }
        directory->addMember(0, QStringLiteral("ab"), number);
        frmMenu *menu = root();
        QCOMPARE(menu->row(0).lblNumberVisible, shown);
        QCOMPARE(menu->row(0).lblNumber, number);
        // A hidden number takes no room.
        if (!shown)
            QCOMPARE(menu->widthTwips(), 1500);
    }

    void dashRowsAreDrawnAsARule()
    {
        directory->addMember(0, QStringLiteral("A"), QStringLiteral("1"), 0);
        directory->addMember(0, QStringLiteral("-"), QStringLiteral("2"), 1);
        directory->addGroup(0, QStringLiteral("-"), 2);
        frmMenu *menu = root();
        for (int i : {1, 2}) {
            const MenuRowControls &row = menu->row(i);
            QVERIFY(row.lneSeparetorVisible);
            QVERIFY(!row.lblBackGroundVisible && !row.lblMemberVisible && !row.lblNumberVisible && !row.imgParentVisible
                    && !row.imgNoteVisible);
        }
        QVERIFY(!menu->row(0).lneSeparetorVisible);
        // A rule can be neither pointed at nor opened.
        QTest::mouseMove(menu, menu->memberRect(1).center());
        QVERIFY(!menu->isPointed(1));
        QTest::mouseClick(rowsOf(menu), Qt::LeftButton, {}, onRows(menu, menu->backgroundRect(2).center()));
        QVERIFY(!menu->isPointed(2));
    }

    void windowWidensToTheWidestNameAndNumber_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("number");
        QTest::addColumn<int>("width");        // twips
        QTest::addColumn<int>("rowPixels");    // at 96 DPI, 15 twips a pixel
        QTest::addColumn<int>("windowPixels"); // the row and a 1-pixel border each side
        // 300 + (4 bytes: 450) + (0 bytes: 50) + 300 = 1100, below the minimum.
        QTest::newRow("short names get the minimum") << "総務"
                                                     << "" << 1500 << 100 << 102;
        // 300 + (2 bytes: 250) + (19 bytes, counted as 15: 1550) + 300.
        QTest::newRow("numbers count at most 15 bytes") << "ab"
                                                        << "03-1234-5678-9012-3" << 2400 << 160 << 162;
        // 300 + (7 characters, 14 bytes: 1450) + (2 bytes: 250) + 300; 153.3 pixels.
        QTest::newRow("full-width names count two bytes") << "総務部情報管理"
                                                          << "12" << 2300 << 153 << 155;
    }
    void windowWidensToTheWidestNameAndNumber()
    {
        QFETCH(QString, name);
        QFETCH(QString, number);
        QFETCH(int, width);
        QFETCH(int, rowPixels);
        QFETCH(int, windowPixels);
        directory->addMember(0, name, number);
        frmMenu *menu = root();
        QCOMPARE(menu->widthTwips(), width);
        QCOMPARE(menu->width(), windowPixels);
        QCOMPARE(menu->backgroundRect(0).width(), rowPixels);
    }

    void veryLongTextsAreCutAndTheWindowStaysOnTheScreen()
    {
        const QString longName(512 * 1024, QChar(0x9577)); // "長", a megabyte in code page 932
        directory->addMember(0, longName, QStringLiteral("1234"), 0);
        directory->addMember(0, QStringLiteral("普通の人"), QStringLiteral("5678"), 1);
        const int groupId = directory->addGroup(0, QStringLiteral("営業部"), 2);
        directory->addMember(groupId, QStringLiteral("番号長い人"), QString(1024 * 1024, u'9'), 0);
        main->move(100, 40);
        frmMenu *menu = root();
        QVERIFY(menu->width() <= FixedScreen.width());
        QCOMPARE(menu->x(), FixedScreen.left());
        // The other rows keep their names and numbers on the screen.
        const int person = rowNamed(menu, QStringLiteral("普通の人"));
        QVERIFY(menu->geometry().contains(menu->numberRect(person).translated(menu->pos()).bottomRight()));
        QVERIFY(menu->numberRect(person).width() >= twips::toPixelsX(450));
        // The submenu of a row of such a window has no room on either side
        // of it, and comes onto the screen over it.
        frmMenu *sub = submenu(menu, rowNamed(menu, QStringLiteral("営業部")));
        QVERIFY(sub->x() >= FixedScreen.left());
        QVERIFY(sub->geometry().right() <= FixedScreen.right());
    }

    void textsTooWideForTheirColumnEndInAnEllipsis_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("cut");
        QTest::newRow("fits") << QStringLiteral("山田 太郎") << false;
        QTest::newRow("a little too wide") << QString(40, QChar(0x9577)) << true;
        QTest::newRow("a megabyte") << QString(1024 * 1024, u'9') << true;
    }
    void textsTooWideForTheirColumnEndInAnEllipsis()
    {
        QFETCH(QString, text);
        QFETCH(bool, cut);
        const QFontMetrics metrics(gothicFont(9));
        const QString shown = fittedText(metrics, text, 200);
        QVERIFY(metrics.horizontalAdvance(shown) <= 200);
        if (cut) {
            QVERIFY(shown.endsWith(QChar(0x2026)));
            QVERIFY(text.startsWith(shown.chopped(1)));
        } else {
            QCOMPARE(shown, text);
        }
    }

    void tallSubmenuScrollsBetweenItsMarkers()
    {
        GroupRecord group;
        group.name = QStringLiteral("大部屋");
        group.faxNumber = QStringLiteral("200");
        const int groupId = directory->addGroup(group);
        for (int i = 0; i < 40; ++i)
            directory->addMember(groupId, QStringLiteral("M%1").arg(i), QString::number(1000 + i), i);
        frmMenu *menu = submenu(root(), 0);
        QVERIFY(menu->imgUpDown[0]->isVisible());
        QVERIFY(menu->imgUpDown[1]->isVisible());
        // One FAX line: 225 + 80, then rows until 8000 twips are passed.
        QCOMPARE(menu->heightTwips(), 7965);
        QCOMPARE(twips::fromPixelsY(menu->imgUpDown[0]->y()), 225);
        // The lower marker sits on the last row that fitted: row 33, below the FAX line.
        QCOMPARE(twips::fromPixelsY(menu->imgUpDown[1]->y()), 7650);
        QCOMPARE(menu->row(0).top, 450); // one row down, below the upper marker

        QTest::mouseClick(menu->imgUpDown[1], Qt::LeftButton);
        QCOMPARE(menu->row(0).top, 450); // the first row is already at the top

        int clicks = 0;
        while (clicks < 100) {
            const int before = menu->row(0).top;
            QTest::mouseClick(menu->imgUpDown[0], Qt::LeftButton);
            if (menu->row(0).top == before)
                break;
            ++clicks;
        }
        QCOMPARE(clicks, 8);
        QCOMPARE(menu->row(39).top, 7425); // just above the lower marker
        QTest::mouseClick(menu->imgUpDown[1], Qt::LeftButton);
        QCOMPARE(menu->row(0).top, -1125); // seven rows above its first place
    }

    void tallWindowsStartAndStopBelowTheUpperMarker_data()
    {
        QTest::addColumn<bool>("inRoot");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("fax");
        QTest::addColumn<int>("upperMarkerTop"); // below the TEL and FAX lines, 225 twips each
        QTest::addColumn<int>("firstRowTop");
        QTest::newRow("TEL and FAX") << false << QStringLiteral("100") << QStringLiteral("200") << 450 << 675;
        QTest::newRow("FAX only") << false << QString() << QStringLiteral("200") << 225 << 450;
        QTest::newRow("TEL only") << false << QStringLiteral("100") << QString() << 225 << 450;
        QTest::newRow("no lines") << false << QString() << QString() << 0 << 225;
        QTest::newRow("root") << true << QString() << QString() << 0 << 225;
    }
    void tallWindowsStartAndStopBelowTheUpperMarker()
    {
        QFETCH(bool, inRoot);
        QFETCH(QString, phone);
        QFETCH(QString, fax);
        QFETCH(int, upperMarkerTop);
        QFETCH(int, firstRowTop);
        int parentId = 0;
        if (!inRoot) {
            GroupRecord group;
            group.name = QStringLiteral("大部屋");
            group.phoneNumber = phone;
            group.faxNumber = fax;
            parentId = directory->addGroup(group);
        }
        for (int i = 0; i < 60; ++i)
            directory->addMember(parentId, QStringLiteral("M%1").arg(i), QString::number(1000 + i), i);
        main->move(100, 300);
        frmMenu *menu = inRoot ? root() : submenu(root(), 0);
        QVERIFY(menu->imgUpDown[0]->isVisible());
        QVERIFY(menu->imgUpDown[1]->isVisible());
        QCOMPARE(twips::fromPixelsY(menu->imgUpDown[0]->y()), upperMarkerTop);
        QCOMPARE(menu->row(0).top, firstRowTop);
        QTest::mouseClick(menu->imgUpDown[1], Qt::LeftButton);
        QCOMPARE(menu->row(0).top, firstRowTop);
        // The whole window stays on the screen.
        QVERIFY(menu->y() >= FixedScreen.top());
        QVERIFY(menu->geometry().bottom() <= FixedScreen.bottom());
    }

    void cascadeTurnsLeftAtTheRightEdge()
    {
        int parent = 0;
        for (int level = 0; level < 3; ++level)
            parent = directory->addGroup(parent, QStringLiteral("G%1").arg(level));
        main->move(880, 40);
        frmMenu *level0 = root();
        QCOMPARE(level0->x(), 880);
        QVERIFY(level0->ShowSide);
        frmMenu *level1 = submenu(level0, 0);
        QVERIFY(!level1->ShowSide);
        // Each window is 102 pixels wide and overlaps its parent by 100 twips (7 pixels).
        QCOMPARE(level1->width(), 102);
        QCOMPARE(level1->x(), 785);
        frmMenu *level2 = submenu(level1, 0);
        QVERIFY(!level2->ShowSide);
        QCOMPARE(level2->x(), 690);
    }

    void bottomOfTheScreenPushesASubmenuUp()
    {
        const int groupId = directory->addGroup(0, QStringLiteral("営業部"));
        for (int i = 0; i < 10; ++i)
            directory->addMember(groupId, QStringLiteral("M%1").arg(i), QStringLiteral("1"), i);
        main->move(100, 500);
        frmMenu *menu = submenu(root(), 0);
        // 80 + 10 rows = 2330 twips; the bottom stays 500 twips above the
        // edge of the 9000-twip screen, so the top is at 6170 twips.
        QCOMPARE(menu->heightTwips(), 2330);
        QCOMPARE(menu->y(), twips::toPixelsY(6170));
    }

    void rootOpensBelowTheBarOrAboveItWhereItHasRoom_data()
    {
        QTest::addColumn<int>("barTop");
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("above");
        QTest::addColumn<bool>("markers");
        QTest::newRow("bar at the top, more rows than the screen holds") << 40 << 60 << false << true;
        QTest::newRow("bar low down, a few rows that fit below") << 400 << 2 << false << false;
        QTest::newRow("bar low down, rows that fit above only") << 400 << 10 << true << false;
        QTest::newRow("bar low down, more rows than fit above") << 400 << 60 << true << true;
        QTest::newRow("bar high up, more room below") << 200 << 60 << false << true;
    }
    void rootOpensBelowTheBarOrAboveItWhereItHasRoom()
    {
        QFETCH(int, barTop);
        QFETCH(int, rows);
        QFETCH(bool, above);
        QFETCH(bool, markers);
        for (int i = 0; i < rows; ++i)
            directory->addMember(0, QStringLiteral("M%1").arg(i), QStringLiteral("1"), i);
        main->move(100, barTop);
        main->show();
        QVERIFY(QTest::qWaitForWindowExposed(main.get()));
        const int barBottom = main->frameGeometry().bottom() + 1;
        frmMenu *menu = root();
        // Just below or just above the bar, never over its commands, and
        // held to the room there: below, the bottom stays 500 twips above
        // the screen's edge; above, the top on the screen.
        if (above) {
            QCOMPARE(menu->geometry().bottom() + 1, main->frameGeometry().top());
            QVERIFY(menu->y() >= FixedScreen.top());
        } else {
            QCOMPARE(menu->y(), barBottom);
            QVERIFY(menu->geometry().bottom() < FixedScreen.bottom() - twips::toPixelsY(500) + 2);
        }
        QCOMPARE(menu->imgUpDown[0]->isVisible(), markers);
        QCOMPARE(menu->imgUpDown[1]->isVisible(), markers);
        if (!markers) {
            QCOMPARE(menu->heightTwips(), 100 + rows * menu::RowHeight);
            return;
        }
        // The markers scroll the rows until the last stands above the lower one.
        while (menu->row(rows - 1).top > twips::fromPixelsY(menu->imgUpDown[1]->y()) - menu::RowHeight)
            QTest::mouseClick(menu->imgUpDown[0], Qt::LeftButton);
        QCOMPARE(menu->row(rows - 1).top, twips::fromPixelsY(menu->imgUpDown[1]->y()) - menu::RowHeight);
    }

    void pointingHeldOnAGroupOpensItsSubmenu()
    {
        const int groupId = directory->addGroup(0, QStringLiteral("営業部"));
        directory->addMember(groupId, QStringLiteral("中の人"), QStringLiteral("1"));
        frmMenu *menu = root();
        QTest::mouseMove(menu, menu->memberRect(0).center());
        QVERIFY(menu->isPointed(0));
        QVERIFY(menu->isPointingPending());
        // Opened by a rest of 200 ms, not sooner.
        timers->advance(199);
        QCOMPARE(openMenus().size(), 1);
        QVERIFY(menu->isPointingPending());
        timers->advance(1);
        QCOMPARE(openMenus().size(), 2);
        QCOMPARE(main->cascade().frmMenus[1]->row(0).lblMember, QStringLiteral("中の人"));
        // Moving within the pointed row changes nothing.
        QTest::mouseMove(menu, menu->numberRect(0).center());
        QVERIFY(!menu->isPointingPending());
        QCOMPARE(openMenus().size(), 2);
    }

    void passingOverRowsQuicklyOpensOnlyTheLast()
    {
        for (int i = 0; i < 3; ++i) {
            const int groupId = directory->addGroup(0, QStringLiteral("G%1").arg(i), i);
            directory->addMember(groupId, QStringLiteral("in G%1").arg(i), QStringLiteral("1"));
        }
        directory->addMember(0, QStringLiteral("人"), QStringLiteral("1"));
        frmMenu *menu = root();
        const int g0 = rowNamed(menu, QStringLiteral("G0"));
        const int g1 = rowNamed(menu, QStringLiteral("G1"));
        const int g2 = rowNamed(menu, QStringLiteral("G2"));
        const int person = rowNamed(menu, QStringLiteral("人"));

        // Over a group and on to a member: nothing opens.
        QTest::mouseMove(menu, menu->memberRect(g0).center());
        timers->advance(199);
        QTest::mouseMove(menu, menu->memberRect(person).center());
        timers->advance(1000);
        QCOMPARE(openMenus().size(), 1);

        // Three groups in a row, each for less than the pause: only the third
        // opens, a whole pause after it was pointed at.
        QTest::mouseMove(menu, menu->memberRect(g0).center());
        timers->advance(199);
        QTest::mouseMove(menu, menu->memberRect(g1).center());
        timers->advance(199);
        QTest::mouseMove(menu, menu->memberRect(g2).center());
        timers->advance(199);
        QCOMPARE(openMenus().size(), 1);
        timers->advance(1);
        QCOMPARE(openMenus().size(), 2);
        QCOMPARE(main->cascade().frmMenus[1]->row(0).lblMember, QStringLiteral("in G2"));
        QCOMPARE(main->cascade().MenuNumber, qint16(1));

        // Pointing at a member closes the open submenu at once.
        QTest::mouseMove(menu, menu->memberRect(person).center());
        QCOMPARE(openMenus().size(), 1);
    }

    void backgroundPointsOnlyWhenClicked()
    {
        directory->addMember(0, QStringLiteral("人"), QStringLiteral("1"));
        frmMenu *menu = root();
        const QPoint emptyPart(menu->backgroundRect(0).left() + 2, menu->backgroundRect(0).center().y());
        QTest::mouseMove(menu, emptyPart);
        QVERIFY(!menu->isPointed(0));
        QTest::mouseClick(rowsOf(menu), Qt::RightButton, {}, onRows(menu, emptyPart));
        QVERIFY(!menu->isPointed(0));
        QTest::mouseClick(rowsOf(menu), Qt::LeftButton, {}, onRows(menu, emptyPart));
        QVERIFY(menu->isPointed(0));
    }

    void doubleClickOpensTheLinkAndNoMemo()
    {
        directory->addMember(0, QStringLiteral("総務"), QStringLiteral("mailto:soumu@example.jp"));
        RecordingShellOpener opener;
        bool memoShown = false;
        frmMemo::setTestDriver([&](frmMemo &) { memoShown = true; });
        frmMenu *menu = root();
        QTest::mouseDClick(rowsOf(menu), Qt::LeftButton, {}, onRows(menu, menu->memberRect(0).center()));
        QCOMPARE(opener.opened, QStringList{QStringLiteral("mailto:soumu@example.jp")});
        QVERIFY(!memoShown);
    }

    void doubleClickOnAnExtensionOpensTheMemoAndSaves()
    {
        const int id = directory->addMember(memberWithMemo(0, QStringLiteral("山田"), QStringLiteral("1234"),
                                                           QStringLiteral("古い"), FixedNow.addDays(-10)));
        RecordingShellOpener opener;
        opener.result = ShellOpener::OpenFailed;
        QString shownName;
        frmMemo::setTestDriver([&](frmMemo &memo) {
            shownName = memo.lblName->text();
            memo.txtMemo->setPlainText(QStringLiteral("新しい"));
            memo.cmdForm[1]->click();
        });
        frmMenu *menu = root();
        QCOMPARE(int(menu->row(0).imgNote), int(MemoIcon::Red));
        QTest::mouseDClick(rowsOf(menu), Qt::LeftButton, {}, onRows(menu, menu->numberRect(0).center()));
        QCOMPARE(opener.opened, QStringList{QStringLiteral("1234")});
        QCOMPARE(shownName, QStringLiteral("山田"));
        DirectoryStore store(directory->databasePath());
        QCOMPARE(store.findMember(id)->memoText(), QStringLiteral("新しい"));
        QCOMPARE(int(menu->row(0).imgNote), int(MemoIcon::Blue));
    }

    void shiftPressOpensTheLinkAtOnce_data()
    {
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("button");
        QTest::addColumn<bool>("opens");
        QTest::newRow("shift and left") << int(Qt::ShiftModifier) << int(Qt::LeftButton) << true;
        QTest::newRow("shift, ctrl and left")
            << int(Qt::ShiftModifier | Qt::ControlModifier) << int(Qt::LeftButton) << false;
        QTest::newRow("shift and right") << int(Qt::ShiftModifier) << int(Qt::RightButton) << false;
        QTest::newRow("left alone") << 0 << int(Qt::LeftButton) << false;
    }
    void shiftPressOpensTheLinkAtOnce()
    {
        QFETCH(int, modifiers);
        QFETCH(int, button);
        QFETCH(bool, opens);
        directory->addMember(0, QStringLiteral("社内"), QStringLiteral("http://intra.example.jp/"));
        RecordingShellOpener opener;
        frmMenu *menu = root();
        QTest::mousePress(rowsOf(menu), Qt::MouseButton(button), Qt::KeyboardModifiers(modifiers),
                          onRows(menu, menu->memberRect(0).center()));
        QCOMPARE(opener.opened.size(), opens ? 1 : 0);
    }

    void linkWithTwoAtsIsShownInABoxBeforeItOpens_data()
    {
        QTest::addColumn<bool>("doubleClick");
        QTest::newRow("shift and press") << false;
        QTest::newRow("double-click") << true;
    }
    void linkWithTwoAtsIsShownInABoxBeforeItOpens()
    {
        QFETCH(bool, doubleClick);
        const QString address = QStringLiteral("a@b@example.jp");
        directory->addMember(0, QStringLiteral("総務"), address);
        RecordingMessageService messages;
        BoxCountingOpener opener(messages);
        bool memoShown = false;
        frmMemo::setTestDriver([&](frmMemo &) { memoShown = true; });
        frmMenu *menu = root();
        const QPoint at = onRows(menu, menu->memberRect(0).center());
        if (doubleClick)
            QTest::mouseDClick(rowsOf(menu), Qt::LeftButton, {}, at);
        else
            QTest::mousePress(rowsOf(menu), Qt::LeftButton, Qt::ShiftModifier, at);
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.last().text, address);
        QCOMPARE(messages.last().title, QStringLiteral("Kobaru ver.1.0.2"));
        QCOMPARE(messages.last().buttons, MessageButtons::Ok);
        QCOMPARE(messages.last().icon, MessageIcon::None);
        // The box comes first; the address then opens as it stands.
        QCOMPARE(opener.opened, QStringList{address});
        QCOMPARE(opener.boxesBeforeOpening, QList<int>{1});
        QVERIFY(!memoShown);
    }

    void savingAnUnchangedMemoStampsTheDate()
    {
        const int id = directory->addMember(memberWithMemo(0, QStringLiteral("山田"), QStringLiteral("1234"),
                                                           QStringLiteral("メモ"), FixedNow.addDays(-10)));
        frmMemo::setTestDriver([](frmMemo &memo) {
            memo.cmdForm[0]->click();
            memo.cmdForm[2]->click();
        });
        frmMenu *menu = root();
        menu->ShowMemo(QString::number(id), 0);
        DirectoryStore store(directory->databasePath());
        QCOMPARE(store.findMember(id)->dateWritingMemo, FixedNow);
        QCOMPARE(store.findMember(id)->memoText(), QStringLiteral("メモ"));
        QVERIFY(menu->row(0).imgNoteVisible);
        QCOMPARE(int(menu->row(0).imgNote), int(MemoIcon::Blue));
    }

    void savingAnEmptyMemoHidesTheIcon()
    {
        const int id = directory->addMember(
            memberWithMemo(0, QStringLiteral("山田"), QStringLiteral("1234"), QStringLiteral("メモ"), FixedNow));
        frmMemo::setTestDriver([](frmMemo &memo) {
            memo.txtMemo->clear();
            memo.cmdForm[1]->click();
        });
        frmMenu *menu = root();
        QVERIFY(menu->row(0).imgNoteVisible);
        menu->ShowMemo(QString::number(id), 0);
        QVERIFY(!menu->row(0).imgNoteVisible);
    }

    void rowsWithNullTextKeepWhatWasSetAndCountNoWidth_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("nameShown");
        QTest::addColumn<bool>("memoIconShown");
        QTest::newRow("member without a name") << "tblMember"
                                               << "Name" << false << true;
        QTest::newRow("member without a number") << "tblMember"
                                                 << "PhoneNumber" << true << true;
        QTest::newRow("group without a name") << "tblGroup"
                                              << "Name" << false << false;
    }
    void rowsWithNullTextKeepWhatWasSetAndCountNoWidth()
    {
        QFETCH(QString, table);
        QFETCH(QString, field);
        QFETCH(bool, nameShown);
        QFETCH(bool, memoIconShown);
        // Wide enough texts that the window would pass its 1500-twip minimum
        // if the row counted them.
        const int id = table == QStringLiteral("tblGroup")
                           ? directory->addGroup(0, QStringLiteral("総務部情報管理課"))
                           : directory->addMember(memberWithMemo(0, QStringLiteral("総務部情報管理課"),
                                                                 QStringLiteral("03-1234-5678"), QStringLiteral("メモ"),
                                                                 FixedNow));
        directory->execute(QStringLiteral("UPDATE %1 SET %2 = NULL WHERE ID = %3").arg(table, field).arg(id));

        RecordingMessageService messages;
        bool memoShown = false;
        frmMemo::setTestDriver([&](frmMemo &) { memoShown = true; });
        frmMenu *menu = root();
        QVERIFY(menu);
        QCOMPARE(menu->rowCount(), 1);
        const MenuRowControls &row = menu->row(0);
        QCOMPARE(row.lblMemberVisible, nameShown);
        QVERIFY(!row.lblNumberVisible);
        QVERIFY(!row.lblBackGroundVisible);
        QVERIFY(!row.imgParentVisible);
        QCOMPARE(row.imgNoteVisible, memoIconShown);
        QVERIFY(row.lblID.isEmpty());
        QCOMPARE(menu->widthTwips(), 1500);
        QCOMPARE(messages.count(), 0);

        // What is left of a member row still opens nothing but the message.
        if (table == QStringLiteral("tblMember")) {
            const QRect target = nameShown ? menu->memberRect(0) : menu->noteRect(0);
            QTest::mouseDClick(rowsOf(menu), Qt::LeftButton, {}, onRows(menu, target.center()));
            QVERIFY(!memoShown);
            QCOMPARE(messages.count(), 1);
            QCOMPARE(messages.last().text, QStringLiteral("ﾃﾞｰﾀﾍﾞｰｽが開けません。"));
        }
    }

    void memberThatIsGoneCannotBeOpened()
    {
        const int id = directory->addMember(0, QStringLiteral("山田"), QStringLiteral("1234"));
        frmMenu *menu = root();
        DirectoryStore(directory->databasePath()).deleteMember(id);
        RecordingMessageService messages;
        bool memoShown = false;
        frmMemo::setTestDriver([&](frmMemo &) { memoShown = true; });
        menu->ShowMemo(QString::number(id), 0);
        QVERIFY(!memoShown);
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.last().text, QStringLiteral("ﾃﾞｰﾀﾍﾞｰｽが開けません。"));
        QCOMPARE(messages.last().title, QStringLiteral("ﾃﾞｰﾀﾍﾞｰｽｵｰﾌﾟﾝｴﾗｰ"));
        QCOMPARE(messages.last().icon, MessageIcon::Critical);
    }

    void unreadableDatabaseShowsTheViewersErrorBox()
    {
        program().databasePath = directory->filePath(QStringLiteral("missing.mdb"));
        RecordingMessageService messages;
        main->Show0Group(0);
        QCOMPARE(openMenus().size(), 0);
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.last().text,
                 QStringLiteral("ﾃﾞｰﾀﾍﾞｰｽが開けませんでした。\r\n排他的ﾛｯｸをかけられている可能性があります。"));
        QCOMPARE(messages.last().title, QStringLiteral("ﾃﾞｰﾀﾍﾞｰｽｵｰﾌﾟﾝｴﾗｰ"));
        QCOMPARE(messages.last().icon, MessageIcon::Critical);
    }

    void serverLocationWithoutTheDriverNamesThePackageToInstall()
    {
        program().databasePath = QStringLiteral("postgresql://kobaru@/phone?host=") + directory->folder();
        const MissingServerDriver missing;
        RecordingMessageService messages;
        main->Show0Group(0);
        QCOMPARE(openMenus().size(), 0);
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.last().text,
                 QStringLiteral("ﾃﾞｰﾀﾍﾞｰｽｻｰﾊﾞｰに接続できません。\r\nlibqt6sql6-psql をｲﾝｽﾄｰﾙしてください。"));
        QCOMPARE(messages.last().title, QStringLiteral("ﾃﾞｰﾀﾍﾞｰｽｵｰﾌﾟﾝｴﾗｰ"));
        QCOMPARE(messages.last().buttons, MessageButtons::Ok);
        QCOMPARE(messages.last().icon, MessageIcon::Critical);
    }

    void loginWithoutTheGrantsGetsItsOwnBoxNotTheLockBox()
    {
        if (!directory->isServer())
            QSKIP("a file has no logins");
        directory->addGroup(0, QStringLiteral("総務部"), 1);
        program().databasePath = locationAs(directory->databasePath(), makeTestLogin(QStringLiteral("stranger")));
        RecordingMessageService messages;
        main->Show0Group(0);
        QCOMPARE(openMenus().size(), 0);
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.last().text,
                 QStringLiteral("このﾃﾞｰﾀﾍﾞｰｽを読む権限がありません。\r\n管理者に連絡してください。"));
        QCOMPARE(messages.last().title, QStringLiteral("ﾃﾞｰﾀﾍﾞｰｽｵｰﾌﾟﾝｴﾗｰ"));
        QCOMPARE(messages.last().buttons, MessageButtons::Ok);
        QCOMPARE(messages.last().icon, MessageIcon::Critical);
    }

    void browsingAWalFileAnotherToolHoldsLeavesItAsItWas()
    {
        KOBARU_FILE_ONLY();
        const int group = directory->addGroup(0, QStringLiteral("営業部"));
        directory->addMember(group, QStringLiteral("後藤"), QStringLiteral("1002"), 1);
        WalHolder tool(directory->databasePath());
        const auto before = fileState(directory->databasePath());
        QTRY_VERIFY(fileClockHasPassed(directory->filePath(QStringLiteral("clock.probe")), before.second));
        RecordingMessageService messages;
        frmMenu *top = root();
        QVERIFY(top);
        frmMenu *menu = submenu(top, 0);
        QVERIFY(menu);
        QCOMPARE(menu->rowCount(), 1);
        QCOMPARE(messages.count(), 0);
        QVERIFY(fileState(directory->databasePath()) == before);
        QCOMPARE(tool.journalMode(), QStringLiteral("wal"));
    }

    void damagedDatabaseShowsTheDamagedBox()
    {
        program().databasePath = directory->filePath(QStringLiteral("damaged.mdb"));
        QVERIFY(writeFile(program().databasePath, BrokenHeaderFile));
        RecordingMessageService messages;
        main->Show0Group(0);
        QCOMPARE(openMenus().size(), 0);
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.last().text, DamagedBoxText);
        QCOMPARE(messages.last().title, DamagedBoxTitle);
        QCOMPARE(messages.last().buttons, MessageButtons::Ok);
        QCOMPARE(messages.last().icon, MessageIcon::Critical);
        QCOMPARE(readBytes(program().databasePath), BrokenHeaderFile);
    }

    void groupDeletedSinceTheRootOpenedShowsTheErrorBox()
    {
        const int groupId = directory->addGroup(0, QStringLiteral("営業部"));
        frmMenu *menu = root();
        DirectoryStore(directory->databasePath()).deleteGroup(groupId);
        RecordingMessageService messages;
        menu->ShowSubMenu(0);
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.last().title, QStringLiteral("ﾃﾞｰﾀﾍﾞｰｽｵｰﾌﾟﾝｴﾗｰ"));
        settle();
        QCOMPARE(openMenus().size(), 1);
    }

    void activatingTheMainWindowClosesEveryMenu()
    {
        const int groupId = directory->addGroup(0, QStringLiteral("営業部"));
        directory->addGroup(groupId, QStringLiteral("一課"));
        main->show();
        QVERIFY(QTest::qWaitForWindowActive(main.get()));
        frmMenu *menu = root();
        QVERIFY(menu);
        submenu(menu, 0);
        QCOMPARE(openMenus().size(), 2);
        menu->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(menu));
        main->activateWindow();
        QTRY_COMPARE(openMenus().size(), 0);
    }

    void wheelScrollsThreeRowsANotchAndStopsAtTheEnds()
    {
        const int groupId = directory->addGroup(0, QStringLiteral("大部屋"));
        for (int i = 0; i < 60; ++i)
            directory->addMember(groupId, QStringLiteral("M%1").arg(i), QString::number(1000 + i), i);
        frmMenu *menu = submenu(root(), 0);
        const int first = menu->row(0).top;
        QWidget *rows = rowsOf(menu);
        const QPoint middle = rows->rect().center();
        QWheelEvent down(middle, rows->mapToGlobal(middle), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                         Qt::NoScrollPhase, false);
        QApplication::sendEvent(rows, &down);
        QCOMPARE(menu->row(0).top, first - 3 * 225);
        // Half notches add up to one.
        QWheelEvent half(middle, rows->mapToGlobal(middle), QPoint(), QPoint(0, 60), Qt::NoButton, Qt::NoModifier,
                         Qt::NoScrollPhase, false);
        QApplication::sendEvent(rows, &half);
        QCOMPARE(menu->row(0).top, first - 3 * 225);
        QApplication::sendEvent(rows, &half);
        QCOMPARE(menu->row(0).top, first);
        for (int notch = 0; notch < 40; ++notch)
            QApplication::sendEvent(rows, &down);
        QCOMPARE(menu->row(59).top + 225, twips::fromPixelsY(menu->imgUpDown[1]->y()));
    }

    void heldMarkerRepeatsUntilReleased()
    {
        const int groupId = directory->addGroup(0, QStringLiteral("大部屋"));
        for (int i = 0; i < 200; ++i)
            directory->addMember(groupId, QStringLiteral("M%1").arg(i), QString::number(1000 + i), i);
        frmMenu *menu = submenu(root(), 0);
        const int first = menu->row(0).top;
        const auto rowsScrolled = [&] { return (first - menu->row(0).top) / 225; };
        QTest::mousePress(menu->imgUpDown[0], Qt::LeftButton);
        // The first row after 400 ms, then one every 50 ms.
        timers->advance(399);
        QCOMPARE(rowsScrolled(), 0);
        timers->advance(1);
        QCOMPARE(rowsScrolled(), 1);
        timers->advance(49);
        QCOMPARE(rowsScrolled(), 1);
        timers->advance(1);
        QCOMPARE(rowsScrolled(), 2);
        timers->advance(5 * 50);
        QCOMPARE(rowsScrolled(), 7);
        QTest::mouseRelease(menu->imgUpDown[0], Qt::LeftButton);
        // The release stops it and scrolls no further row of its own.
        QCOMPARE(rowsScrolled(), 7);
        timers->advance(1000);
        QCOMPARE(rowsScrolled(), 7);
    }

    void keysWalkDownTheCascadeAndBack()
    {
        const int sales = directory->addGroup(0, QStringLiteral("営業部"), 1);
        directory->addMember(0, QStringLiteral("受付"), QStringLiteral("100"), 1);
        directory->addMember(0, QStringLiteral("-"), QString(), 2);
        const int first = directory->addGroup(sales, QStringLiteral("一課"), 1);
        directory->addMember(sales, QStringLiteral("部長"), QStringLiteral("200"), 1);
        directory->addMember(first, QStringLiteral("田中"), QStringLiteral("300"), 1);
        directory->addMember(first, QStringLiteral("Tanaka"), QStringLiteral("301"), 2);
        directory->addMember(first, QStringLiteral("tomo"), QStringLiteral("302"), 3);
        frmMenu *menu = root();
        QTest::keyClick(menu, Qt::Key_Down);
        QVERIFY(menu->isPointed(0));
        QTest::keyClick(menu, Qt::Key_Down); // past the separator
        QCOMPARE(menu->row(2).lblMember, QStringLiteral("営業部"));
        QVERIFY(menu->isPointed(2));
        QTest::keyClick(menu, Qt::Key_Right);
        frmMenu *second = main->cascade().frmMenus[1];
        QVERIFY(second && second->isVisible());
        QVERIFY(second->isPointed(0)); // 部長
        QTest::keyClick(second, Qt::Key_Down);
        QTest::keyClick(second, Qt::Key_Return);
        frmMenu *third = main->cascade().frmMenus[2];
        QVERIFY(third && third->isVisible());
        QVERIFY(third->isPointed(0));
        QTest::keyClick(third, Qt::Key_T);
        QVERIFY(third->isPointed(1));
        QTest::keyClick(third, Qt::Key_T);
        QVERIFY(third->isPointed(2));
        QTest::keyClick(third, Qt::Key_T); // round to the first row that begins with it
        QVERIFY(third->isPointed(1));
        QTest::keyClick(third, Qt::Key_Left);
        settle();
        QCOMPARE(openMenus().size(), 2);
        QVERIFY(second->isPointed(1));
        QTest::keyClick(second, Qt::Key_Up); // another row: deeper windows close
        QVERIFY(second->isPointed(0));
        QTest::keyClick(second, Qt::Key_Escape);
        settle();
        QCOMPARE(openMenus().size(), 1);
        QVERIFY(menu->isPointed(2));
    }

    void leftAndEscCloseTheWindowThatTheirPauseOpenedToo_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Left") << int(Qt::Key_Left);
        QTest::newRow("Esc") << int(Qt::Key_Escape);
    }

    void leftAndEscCloseTheWindowThatTheirPauseOpenedToo()
    {
        QFETCH(int, key);
        const int sales = directory->addGroup(0, QStringLiteral("営業部"), 1);
        const int first = directory->addGroup(sales, QStringLiteral("一課"), 1);
        directory->addMember(first, QStringLiteral("田中"), QStringLiteral("300"), 1);
        frmMenu *menu = root();
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Right);
        frmMenu *second = main->cascade().frmMenus[1];
        QVERIFY(second && second->isVisible());
        // 一課, marked as the first row, opens after the pause as if pointed.
        QVERIFY(second->isPointed(0));
        timers->advance(200);
        QCOMPARE(openMenus().size(), 3);
        QTest::keyClick(second, Qt::Key(key));
        settle();
        QCOMPARE(openMenus().size(), 1);
        QVERIFY(menu->isPointed(0));
    }

    void enterOnAMemberDoesWhatADoubleClickDoes()
    {
        const int id = directory->addMember(0, QStringLiteral("受付"), QStringLiteral("100"), 1);
        int shown = 0;
        frmMemo::setTestDriver([&](frmMemo &memo) { shown = memo.MemberID; });
        frmMenu *menu = root();
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Return);
        QCOMPARE(shown, id);
    }

    void markedRowScrollsIntoView()
    {
        const int groupId = directory->addGroup(0, QStringLiteral("大部屋"));
        for (int i = 0; i < 60; ++i)
            directory->addMember(groupId, QStringLiteral("M%1").arg(i), QString::number(1000 + i), i);
        frmMenu *menu = submenu(root(), 0);
        menu->markRow(59);
        QVERIFY(menu->isPointed(59));
        QCOMPARE(menu->row(59).top + 225, twips::fromPixelsY(menu->imgUpDown[1]->y()));
        QTest::keyClick(menu, Qt::Key_Up);
        QTest::keyClick(menu, Qt::Key_Down);
        menu->markRow(0);
        QCOMPARE(menu->row(0).top, twips::fromPixelsY(menu->imgUpDown[0]->y()) + 225);
    }

    void aHitIsShownWhereItStandsInTheCascade()
    {
        const int sales = directory->addGroup(0, QStringLiteral("営業部"), 1);
        const int first = directory->addGroup(sales, QStringLiteral("一課"), 1);
        directory->addGroup(sales, QStringLiteral("二課"), 2);
        for (int i = 0; i < 60; ++i)
            directory->addMember(first, QStringLiteral("M%1").arg(i), QString::number(1000 + i), i);
        const int hit = directory->addMember(first, QStringLiteral("田中"), QStringLiteral("9"), 99);
        const int lost = directory->addMember(directory->addGroup(12345, QStringLiteral("迷子")),
                                              QStringLiteral("迷子の人"));
        QVERIFY(main->canShowMemberInMenus(hit));
        QVERIFY(!main->canShowMemberInMenus(lost));
        QVERIFY(main->showMemberInMenus(hit));
        QCOMPARE(openMenus().size(), 3);
        QVERIFY(main->cascade().frmMenus[0]->isPointed(0));
        QVERIFY(main->cascade().frmMenus[1]->isPointed(rowNamed(main->cascade().frmMenus[1], QStringLiteral("一課"))));
        frmMenu *third = main->cascade().frmMenus[2];
        const int row = rowNamed(third, QStringLiteral("田中"));
        QVERIFY(third->isPointed(row));
        QVERIFY(third->row(row).top + 225 <= twips::fromPixelsY(third->imgUpDown[1]->y()));
        // Placed as pointing would place it, beside its parent's row.
        QCOMPARE(third->x(),
                 main->cascade().frmMenus[1]->x() + main->cascade().frmMenus[1]->width() - twips::toPixelsX(100));
        QVERIFY(!main->showMemberInMenus(lost));
    }

    void closingTheMemoGivesTheKeyboardBackToItsMenuWindow_data()
    {
        QTest::addColumn<QString>("closing");
        QTest::newRow("更新, then 閉じる") << QStringLiteral("update and close");
        QTest::newRow("OK") << QStringLiteral("ok");
        QTest::newRow("閉じる") << QStringLiteral("close");
        QTest::newRow("Esc") << QStringLiteral("escape");
    }
    void closingTheMemoGivesTheKeyboardBackToItsMenuWindow()
    {
        QFETCH(QString, closing);
        const int groupId = directory->addGroup(0, QStringLiteral("営業部"));
        directory->addMember(groupId, QStringLiteral("受付"), QStringLiteral("100"));
        directory->addMember(groupId, QStringLiteral("山田"), QStringLiteral("1234"));
        RecordingShellOpener opener;
        opener.result = ShellOpener::OpenFailed;
        main->show();
        QVERIFY(QTest::qWaitForWindowActive(main.get()));
        frmMenu *menu = submenu(root(), 0);
        focus(menu);
        menu->markRow(1);
        QCOMPARE(openMenus().size(), 2);
        QVERIFY(!menu->row(1).imgNoteVisible);
        frmMemo::setTestDriver([&](frmMemo &memo) {
            focus(&memo);
            memo.txtMemo->setPlainText(QStringLiteral("折り返し"));
            if (closing == QStringLiteral("update and close")) {
                memo.cmdForm[0]->click();
                memo.cmdForm[2]->click();
            } else if (closing == QStringLiteral("ok")) {
                memo.cmdForm[1]->click();
            } else if (closing == QStringLiteral("close")) {
                memo.cmdForm[2]->click();
            } else {
                QTest::keyClick(memo.cmdForm[2], Qt::Key_Escape);
            }
            QVERIFY(!memo.isVisible());
            // The window manager hands the focus to the bar once the memo
            // has gone.
            focusBar();
        });
        QTest::keyClick(menu, Qt::Key_Return);
        QTRY_COMPARE(QGuiApplication::focusWindow(), menu->windowHandle());
        QVERIFY(menu->hasFocus());
        settle();
        QCOMPARE(openMenus().size(), 2);
        QVERIFY(menu->isPointed(1));
        QCOMPARE(menu->row(1).imgNoteVisible,
                 closing != QStringLiteral("close") && closing != QStringLiteral("escape"));
        // The keys work there again.
        QTest::keyClick(menu, Qt::Key_Up);
        QVERIFY(menu->isPointed(0));
    }

    void aBoxFromAMenuWindowGivesTheKeyboardBack_data()
    {
        QTest::addColumn<QString>("box");
        QTest::newRow("the group is gone") << QStringLiteral("group");
        QTest::newRow("the member is gone") << QStringLiteral("member");
        QTest::newRow("a link with two @") << QStringLiteral("two ats");
    }
    void aBoxFromAMenuWindowGivesTheKeyboardBack()
    {
        QFETCH(QString, box);
        const int sales = directory->addGroup(0, QStringLiteral("営業部"));
        const int gone = directory->addGroup(sales, QStringLiteral("一課"));
        const int member = directory->addMember(sales, QStringLiteral("受付"), QStringLiteral("100"));
        directory->addMember(sales, QStringLiteral("連絡"), QStringLiteral("a@b@example.jp"));
        RecordingMessageService messages;
        // The desktop opens the address, and no extension number.
        RecordingShellOpener opener;
        opener.result = box == QStringLiteral("two ats") ? ShellOpener::OpenSucceeded : ShellOpener::OpenFailed;
        main->show();
        QVERIFY(QTest::qWaitForWindowActive(main.get()));
        frmMenu *menu = submenu(root(), 0);
        int row = 0;
        if (box == QStringLiteral("group")) {
            row = rowNamed(menu, QStringLiteral("一課"));
            DirectoryStore(directory->databasePath()).deleteGroup(gone);
        } else if (box == QStringLiteral("member")) {
            row = rowNamed(menu, QStringLiteral("受付"));
            DirectoryStore(directory->databasePath()).deleteMember(member);
        } else {
            row = rowNamed(menu, QStringLiteral("連絡"));
        }
        menu->markRow(row);
        QTest::keyClick(menu, Qt::Key_Return);
        QCOMPARE(messages.count(), 1);
        QTRY_COMPARE(QGuiApplication::focusWindow(), menu->windowHandle());
        QVERIFY(menu->hasFocus());
        QVERIFY(menu->isPointed(row));
        settle();
        QCOMPARE(openMenus().size(), 2);
    }

    void focusComingBackFromAClosedSubmenuKeepsTheCascade()
    {
        const int first = directory->addGroup(0, QStringLiteral("営業部"), 0);
        directory->addGroup(0, QStringLiteral("総務部"), 1);
        directory->addMember(first, QStringLiteral("山田"), QStringLiteral("1234"));
        main->show();
        QVERIFY(QTest::qWaitForWindowActive(main.get()));
        frmMenu *level0 = root();
        frmMenu *level1 = submenu(level0, 0);
        // A click in a submenu lets the window manager focus it.
        focus(level1);
        // Pointing at another row of the root closes it at once, and the
        // window manager hands the focus back to the bar.
        level1->close();
        settle();
        focusBar();
        QCOMPARE(openMenus().size(), 1);
        QVERIFY(submenu(level0, 1)->isVisible());
    }

    void firstClickOnBrowseOpensTheRootWhenTheBarTakesTheActivation()
    {
        directory->addGroup(0, QStringLiteral("営業部"));
        QWidget otherProgram;
        otherProgram.show();
        main->show();
        focus(&otherProgram);
        QMenuBar *bar = main->menuBar();
        const QPoint browse = bar->actionGeometry(main->mnu0Group).center();
        QTest::mouseClick(bar, Qt::LeftButton, {}, browse);
        QCOMPARE(openMenus().size(), 1);
        // The activation that the click brings arrives after it, as it does
        // without a window manager.
        focusBar();
        QCOMPARE(openMenus().size(), 1);
        // A later turn to the bar from another window still closes the cascade.
        focus(&otherProgram);
        focusBar();
        QCOMPARE(openMenus().size(), 0);
    }

    void clickingTheBarClosesEveryMenu()
    {
        const int groupId = directory->addGroup(0, QStringLiteral("営業部"));
        directory->addGroup(groupId, QStringLiteral("一課"));
        frmMenu *menu = root();
        submenu(menu, 0);
        QCOMPARE(openMenus().size(), 2);
        QTest::mousePress(main->menuBar(), Qt::LeftButton, {}, QPoint(200, 5));
        QCOMPARE(openMenus().size(), 0);
    }
    void largeGroupKeepsItsRowsItsNumbersAndItsSubgroup_data()
    {
        QTest::addColumn<int>("members");
        QTest::addColumn<bool>("subgroup");
        for (const int members : {32767, 32768, 100000})
            for (const bool subgroup : {false, true})
                QTest::addRow("%d members%s", members, subgroup ? " and a subgroup" : "") << members << subgroup;
    }
    void largeGroupKeepsItsRowsItsNumbersAndItsSubgroup()
    {
        QFETCH(int, members);
        QFETCH(bool, subgroup);
        const QString number = QStringLiteral("03-1234-5678");
        const int few = directory->addGroup(0, QStringLiteral("小部屋"), 1);
        // Its one member is named as the large group's widest, so that both
        // windows lay out the same columns.
        directory->addMember(few, QStringLiteral("M%1").arg(members), number, 1);
        const int many = directory->addGroup(0, QStringLiteral("大部屋"), 2);
        // One statement makes the members, on a file and on a server alike.
        directory->execute(
            QStringLiteral("INSERT INTO tblMember (ParentID, Name, PhoneNumber, SortNumber) "
                           "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                           "SELECT %2, 'M' || i, '%3', i FROM n")
                .arg(members)
                .arg(many)
                .arg(number));
        if (subgroup)
            directory->addMember(directory->addGroup(many, QStringLiteral("別室"), 1), QStringLiteral("乙"), number, 1);

        frmMenu *menu = root();
        QVERIFY(menu);
        frmMenu *small = submenu(menu, rowNamed(menu, QStringLiteral("小部屋")));
        QVERIFY(small);
        const int numberWidth = small->numberRect(0).width();
        frmMenu *large = submenu(menu, rowNamed(menu, QStringLiteral("大部屋")));
        QVERIFY(large && large->isVisible());
        QCOMPARE(large->MemberNumber, qsizetype(members));
        QCOMPARE(large->GroupNumber, qsizetype(subgroup ? 1 : 0));
        QCOMPARE(large->rowCount(), qsizetype(members + (subgroup ? 1 : 0)));
        QCOMPARE(large->row(members - 1).lblMember, QStringLiteral("M%1").arg(members));
        // The number column is as wide as a small group's with the same number.
        QVERIFY(large->row(members - 1).lblNumberVisible);
        QCOMPARE(large->numberRect(members - 1).width(), numberWidth);
        if (!subgroup)
            return;
        // The subgroup after the members, marked from the keyboard (scrolled
        // into view), opens after the pointing pause.
        QCOMPARE(large->row(members).lblMember, QStringLiteral("別室"));
        large->markRow(members);
        QVERIFY(large->isPointed(members));
        QCOMPARE(large->PointIndex, qsizetype(members));
        QVERIFY(large->backgroundRect(members).intersects(large->rect()));
        timers->advance(frmMenu::PointingPauseMs);
        frmMenu *inner = main->cascade().frmMenus[2];
        QVERIFY(inner && inner->isVisible());
        QCOMPARE(inner->rowCount(), qsizetype(1));
        QCOMPARE(inner->row(0).lblMember, QStringLiteral("乙"));
    }

    void f10InASubmenuTurnsToTheBarAndClosesTheCascade()
    {
        const int sales = directory->addGroup(0, QStringLiteral("営業部"));
        directory->addMember(sales, QStringLiteral("受付"), QStringLiteral("100"));
        main->show();
        QVERIFY(QTest::qWaitForWindowActive(main.get()));
        frmMenu *menu = submenu(root(), 0);
        focus(menu);
        menu->markFirstRow();
        QTest::keyClick(menu, Qt::Key_F10);
        settle();
        QCOMPARE(openMenus().size(), 0);
        QTRY_COMPARE(QGuiApplication::focusWindow(), main->windowHandle());
        QMenuBar *bar = main->menuBar();
        QVERIFY(bar->hasFocus());
        QCOMPARE(bar->activeAction(), main->mnu0Group);
        // The keys act in the bar: Enter opens a root window with the keyboard.
        QTest::keyClick(bar, Qt::Key_Return);
        QCOMPARE(openMenus().size(), 1);
        QVERIFY(main->cascade().frmMenus[0]->isPointed(0));
    }

    void f10ReachesTheBarAndEnterOpensOneRootWindowWithTheKeyboard()
    {
        directory->addMember(0, QStringLiteral("受付"), QStringLiteral("100"), 1);
        main->show();
        main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(main.get()));
        // A root window opened before by the mouse goes.
        main->mnu0Group->trigger();
        QPointer<frmMenu> before = main->cascade().frmMenus[0];
        QVERIFY(before);
        QTest::keyClick(main.get(), Qt::Key_F10);
        QMenuBar *bar = main->menuBar();
        QVERIFY(bar->hasFocus());
        QCOMPARE(bar->activeAction(), main->mnu0Group);
        QTest::keyClick(bar, Qt::Key_Return);
        settle();
        QVERIFY(!before);
        QCOMPARE(openMenus().size(), 1);
        QVERIFY(main->cascade().frmMenus[0]->isPointed(0));
    }
};

QTEST_MAIN(MenuWindowTest)
#include "test_frmMenu.moc"
