// The viewer's rules that need no window: links, memo ages, the menu
// windows' sizes and sides, the settings file and the search order.
#include "common/core/Cp932.h"
#include "common/core/DirectoryStore.h"
#include "common/ui/DesktopShellOpener.h"
#include "viewer/logic/LinkOpening.h"
#include "viewer/logic/MemoAge.h"
#include "viewer/logic/MenuKeys.h"
#include "viewer/logic/MenuLayoutRules.h"
#include "viewer/logic/MenuPath.h"
#include "viewer/logic/SearchPlacement.h"
#include "common/core/Program.h"
#include "tests/support/RecordingMessageService.h"
#include "tests/support/RecordingShellOpener.h"
#include "common/core/Settings.h"
#include "tests/support/TestDirectory.h"
#include "viewer/logic/ViewerSearch.h"
#include "viewer/logic/ViewerSettings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace phone;

class ViewerLogicTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { program().applicationTitle = QStringLiteral("Kobaru ver.1.0.2"); }

    void linksOpenOnlyForTheLeftButtonWithShiftAlone_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("shift");
        QTest::addColumn<QString>("target");
        QTest::addColumn<int>("openerResult");
        QTest::addColumn<QString>("opened");   // empty: the opener is not asked
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("reported"); // empty: nothing reported

        const int ok = ShellOpener::OpenSucceeded;
        const int failed = ShellOpener::OpenFailed;
        QTest::newRow("bare address gets mailto") << 1 << 1 << "taro@example.jp" << ok << "mailto:taro@example.jp" << ok << "";
        QTest::newRow("capitals and digits") << 1 << 1 << "T.Sato9@EXAMPLE.JP" << ok << "mailto:T.Sato9@EXAMPLE.JP" << ok << "";
        QTest::newRow("underscore keeps it") << 1 << 1 << "taro_y@example.jp" << failed << "taro_y@example.jp" << 0 << "";
        QTest::newRow("hyphen keeps it") << 1 << 1 << "taro@ex-ample.jp" << failed << "taro@ex-ample.jp" << 0 << "";
        QTest::newRow("full-width keeps it") << 1 << 1 << "太郎@example.jp" << failed << "太郎@example.jp" << 0 << "";
        QTest::newRow("leading at keeps it") << 1 << 1 << "@example.jp" << failed << "@example.jp" << 0 << "";
        QTest::newRow("two ats shown then opened unchanged")
            << 1 << 1 << "a@b@example.jp" << failed << "a@b@example.jp" << 0 << "a@b@example.jp";
        QTest::newRow("mailto in any case not prefixed") << 1 << 1 << "MailTo:a@b.jp" << ok << "MailTo:a@b.jp" << ok << "";
        QTest::newRow("web address") << 1 << 1 << "http://intra.example.jp/" << ok << "http://intra.example.jp/" << ok << "";
        QTest::newRow("extension number fails") << 1 << 1 << "1234" << failed << "1234" << 0 << "";
        QTest::newRow("a blank fails") << 1 << 1 << " " << failed << " " << 0 << "";
        QTest::newRow("empty never asks") << 1 << 1 << "" << ok << "" << 0 << "";
        QTest::newRow("no shift never asks") << 1 << 0 << "http://x.jp/" << ok << "" << 0 << "";
        QTest::newRow("shift with ctrl never asks") << 1 << 3 << "http://x.jp/" << ok << "" << 0 << "";
        QTest::newRow("right button never asks") << 2 << 1 << "http://x.jp/" << ok << "" << 0 << "";
        QTest::newRow("result 32 counts as failure") << 1 << 1 << "http://x.jp/" << 32 << "http://x.jp/" << 0 << "";
    }
    void linksOpenOnlyForTheLeftButtonWithShiftAlone()
    {
        QFETCH(int, button);
        QFETCH(int, shift);
        QFETCH(QString, target);
        QFETCH(int, openerResult);
        QFETCH(QString, opened);
        QFETCH(int, result);
        QFETCH(QString, reported);
        RecordingMessageService messages;
        RecordingShellOpener opener;
        opener.result = openerResult;
        QStringList reports;
        qsizetype openedBeforeReport = -1;
        const auto report = [&](const QString &reportedTarget) {
            reports << reportedTarget;
            openedBeforeReport = opener.opened.size();
        };
        QCOMPARE(OpenLink(button, shift, target, report), result);
        QCOMPARE(opener.opened, opened.isEmpty() ? QStringList() : QStringList{opened});
        QCOMPARE(reports, reported.isEmpty() ? QStringList() : QStringList{reported});
        // Reported before the shell is asked; the window shows the box.
        if (!reported.isEmpty())
            QCOMPARE(openedBeforeReport, 0);
        QCOMPARE(messages.count(), 0);
    }

    void desktopOpenerRefusesWhatIsNoAddress_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("url");
        QTest::newRow("extension") << "1234" << "";
        QTest::newRow("blank") << " " << "";
        QTest::newRow("www") << "www.example.jp" << "http://www.example.jp";
        QTest::newRow("mailto") << "mailto:a@b.jp" << "mailto:a@b.jp";
        QTest::newRow("web address with a blank") << "http://intra.example.jp/社内 規程.html"
                                                  << "http://intra.example.jp/社内 規程.html";
        QTest::newRow("www address with a blank") << "www.example.jp/営業 部/"
                                                  << "http://www.example.jp/営業 部/";
        QTest::newRow("a number that looks like a scheme") << "Tel:1234"
                                                           << "tel:1234";
    }
    void desktopOpenerRefusesWhatIsNoAddress()
    {
        QFETCH(QString, target);
        QFETCH(QString, url);
        QCOMPARE(desktopTargetFor(target).toString(), url);
    }

    void numberIsALinkWhenItHoldsHttpWwwOrMailto_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<bool>("link");
        QTest::newRow("web") << "http://intra/" << true;
        QTest::newRow("web inside") << "社内 http://intra/" << true;
        QTest::newRow("www") << "www.example.jp" << true;
        QTest::newRow("mailto") << "mailto:a@b.jp" << true;
        QTest::newRow("capital HTTP is no link") << "HTTP://intra/" << false;
        QTest::newRow("bare address is no link") << "a@b.jp" << false;
        QTest::newRow("extension") << "1234" << false;
        QTest::newRow("empty") << "" << false;
    }
    void numberIsALinkWhenItHoldsHttpWwwOrMailto()
    {
        QFETCH(QString, number);
        QFETCH(bool, link);
        QCOMPARE(isLinkNumber(number), link);
    }

    void existingFileIsALinkButAFolderIsNot()
    {
        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("内線表.pdf"));
        QFile(file).open(QIODevice::WriteOnly);
        QVERIFY(isLinkNumber(file));
        QVERIFY(!isLinkNumber(folder.path()));
    }

    // The rule for many rows must answer exactly as the rule for one number,
    // whether it reads the current folder's names or, for a folder with more
    // entries than rows, looks each number up.
    void linkNumbersAnswerAsTheRuleForOneNumber_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<bool>("link");
        QTest::newRow("extension") << "2000" << false;
        QTest::newRow("file in the current folder") << "2001" << true;
        QTest::newRow("folder in the current folder") << "2002" << false;
        QTest::newRow("link to a file") << "2003" << true;
        QTest::newRow("dangling link") << "2004" << false;
        QTest::newRow("Japanese file name") << "内線表.pdf" << true;
        QTest::newRow("file name with a blank after it") << "2001 " << false;
        QTest::newRow("file name in another case") << "内線表.PDF" << false;
        QTest::newRow("file below a folder") << "2002/3000" << true;
        QTest::newRow("file named from the current folder") << "./2001" << true;
        QTest::newRow("folder with a slash") << "2002/" << false;
        QTest::newRow("current folder") << "." << false;
        QTest::newRow("parent folder") << ".." << false;
        QTest::newRow("text with a null character") << QStringLiteral("2001") + QChar(0) << false;
        QTest::newRow("resource that does not exist") << ":/no/such/picture.png" << false;
        QTest::newRow("web") << "http://intra/" << true;
        QTest::newRow("mailto") << "mailto:a@b.jp" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("null") << QString() << false;
    }
    void linkNumbersAnswerAsTheRuleForOneNumber()
    {
        QFETCH(QString, number);
        QFETCH(bool, link);
        QTemporaryDir folder;
        const auto inFolder = [&folder](const char *name) { return folder.filePath(QString::fromUtf8(name)); };
        QFile(inFolder("2001")).open(QIODevice::WriteOnly);
        QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("2002")));
        QFile(inFolder("2002/3000")).open(QIODevice::WriteOnly);
        QVERIFY(QFile::link(inFolder("2001"), inFolder("2003")));
        QVERIFY(QFile::link(inFolder("gone"), inFolder("2004")));
        QFile(inFolder("内線表.pdf")).open(QIODevice::WriteOnly);
        const QString previous = QDir::currentPath();
        QVERIFY(QDir::setCurrent(folder.path()));
        const bool one = isLinkNumber(number);
        LinkNumbers listed(100);
        const bool fromListing = listed.isLink(number);
        LinkNumbers lookedUp(1);
        const bool fromLookups = lookedUp.isLink(number);
        QDir::setCurrent(previous);
        QCOMPARE(one, link);
        QCOMPARE(fromListing, link);
        QCOMPARE(fromLookups, link);
    }

    // The memo icons of a fill count a date on a steady day by its written
    // day and convert the others; both must give the icons of the general
    // reading, around the days the clocks change in zones that change them
    // at night, at midnight, by half an hour or by a whole day.
    void memoIconsOfStoredDatesAreThoseOfTheGeneralReading_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QString>("stored");
        const auto add = [](const char *zone, const char *stored) {
            QTest::addRow("%s %s", zone, stored) << QByteArray(zone) << QString::fromLatin1(stored);
        };
        for (const char *zone : {"America/New_York", "Europe/London"}) {
            add(zone, "2026-03-08T02:30:00");
            add(zone, "2026-03-29T01:30:00");
            add(zone, "2026-11-01T01:30:00");
            add(zone, "2026-10-25T01:30:00");
            add(zone, "2026-03-07T23:59:59");
        }
        add("America/Sao_Paulo", "2018-11-04T00:30:00");
        add("America/Sao_Paulo", "2018-11-03T23:30:00");
        add("America/Sao_Paulo", "2019-02-16T23:30:00");
        add("America/Santiago", "2026-09-06T00:30:00");
        add("America/Santiago", "2026-04-04T23:30:00");
        add("Pacific/Apia", "2011-12-29T23:59:59");
        add("Pacific/Apia", "2011-12-30T12:00:00");
        add("Pacific/Apia", "2011-12-31T00:00:00");
        add("Australia/Lord_Howe", "2026-10-04T02:15:00");
        add("Australia/Lord_Howe", "2026-04-05T01:45:00");
        add("Asia/Tokyo", "2026-12-20T09:05:00");
        add("Asia/Tokyo", "2026-03-08T24:00:00");
        add("Asia/Tokyo", "2026-02-29T10:00:00");
        add("Asia/Tokyo", " 2026-12-20T09:05:00");
        add("Asia/Tokyo", "2026-12-20 09:05:00");
        add("Asia/Tokyo", "2026-12-20T09:05:00Z");
        add("Asia/Tokyo", "2026-12-20T09:05:00+09:00");
        add("Asia/Tokyo", "2026-12-20T09:05");
        add("Asia/Tokyo", "2026-12-20T09:05:60");
        add("Asia/Tokyo", "0000-01-01T00:00:00");
        add("Asia/Tokyo", "");
        add("Asia/Tokyo", "memo");
    }
    void memoIconsOfStoredDatesAreThoseOfTheGeneralReading()
    {
        QFETCH(QByteArray, zone);
        QFETCH(QString, stored);
        QVERIFY(QFile::exists(QStringLiteral("/usr/share/zoneinfo/") + QString::fromLatin1(zone)));
        const QByteArray previous = qgetenv("TZ");
        const bool hadZone = qEnvironmentVariableIsSet("TZ");
        qputenv("TZ", zone);
        const QDateTime written = dateFromStored(QVariant(stored));
        QDate day = QDate::fromString(stored.trimmed().left(10), Qt::ISODate);
        if (!day.isValid())
            day = QDate(2026, 12, 20);
        // From the day before to well past a week, at both ends of each day.
        QStringList differences;
        for (int days = -1; days <= 9; ++days) {
            for (const QTime time : {QTime(0, 0, 0), QTime(12, 0), QTime(23, 59, 59)}) {
                const QDateTime now(day.addDays(days), time);
                MemoIcons icons(now);
                const MemoIcon general = memoIconFor(written, now);
                // Twice: the second answer comes from what the first learnt.
                for (int pass = 0; pass < 2; ++pass)
                    if (icons.forStored(stored) != general)
                        differences << now.toString(Qt::ISODate);
            }
        }
        if (hadZone)
            qputenv("TZ", previous);
        else
            qunsetenv("TZ");
        QCOMPARE(differences, QStringList());
    }

    void memoIconFollowsDayBoundaries_data()
    {
        QTest::addColumn<QDateTime>("written");
        QTest::addColumn<int>("icon");
        const QDate today(2024, 5, 10);
        QTest::newRow("today") << QDateTime(today, QTime(0, 0)) << int(MemoIcon::Blue);
        QTest::newRow("late two days ago") << QDateTime(today.addDays(-2), QTime(23, 59)) << int(MemoIcon::Blue);
        QTest::newRow("just before midnight three days ago")
            << QDateTime(today.addDays(-3), QTime(23, 59, 59)) << int(MemoIcon::Yellow);
        QTest::newRow("six days") << QDateTime(today.addDays(-6), QTime(8, 0)) << int(MemoIcon::Yellow);
        QTest::newRow("seven days") << QDateTime(today.addDays(-7), QTime(23, 0)) << int(MemoIcon::Red);
        QTest::newRow("a year") << QDateTime(today.addYears(-1), QTime(12, 0)) << int(MemoIcon::Red);
        QTest::newRow("missing date counts as old") << QDateTime() << int(MemoIcon::Red);
        QTest::newRow("a date in the future") << QDateTime(today.addDays(2), QTime(9, 0)) << int(MemoIcon::Blue);
    }
    void memoIconFollowsDayBoundaries()
    {
        QFETCH(QDateTime, written);
        QFETCH(int, icon);
        const QDateTime now(QDate(2024, 5, 10), QTime(0, 0, 1));
        QCOMPARE(int(memoIconFor(written, now)), icon);
    }

    void columnsFollowTheByteCounts_data()
    {
        QTest::addColumn<int>("nameBytes");
        QTest::addColumn<int>("numberBytes");
        QTest::addColumn<int>("nameWidth");
        QTest::addColumn<int>("numberLeft");
        QTest::addColumn<int>("numberWidth");
        QTest::addColumn<int>("parentLeft");
        QTest::addColumn<int>("windowWidth");
        // 100 twips a byte and 50 more per column; 300 before the names and after the numbers.
        QTest::newRow("narrow gets the minimum") << 4 << 0 << 450 << 750 << 50 << 800 << 1500;
        QTest::newRow("just above the minimum") << 8 << 1 << 850 << 1150 << 150 << 1300 << 1600;
        QTest::newRow("names and numbers") << 20 << 15 << 2050 << 2350 << 1550 << 3900 << 4200;
    }
    void columnsFollowTheByteCounts()
    {
        QFETCH(int, nameBytes);
        QFETCH(int, numberBytes);
        QFETCH(int, nameWidth);
        QFETCH(int, numberLeft);
        QFETCH(int, numberWidth);
        QFETCH(int, parentLeft);
        QFETCH(int, windowWidth);
        const menu::Columns columns = menu::columnsFor(nameBytes, numberBytes);
        QCOMPARE(columns.nameLeft, 300);
        QCOMPARE(columns.nameWidth, nameWidth);
        QCOMPARE(columns.numberLeft, numberLeft);
        QCOMPARE(columns.numberWidth, numberWidth);
        QCOMPARE(columns.parentLeft, parentLeft);
        QCOMPARE(columns.windowWidth, windowWidth);
    }

    void numberColumnCountsAtMostFifteenBytes()
    {
        const menu::ItemSize bytes = menu::columnBytes({}, 1, {6, 20}, 0, {});
        QCOMPARE(bytes.numberBytes, 15);
        QCOMPARE(menu::columnsFor(bytes.nameBytes, bytes.numberBytes).numberWidth, 1550);
    }

    void phoneLinesCountOnlyWithoutMemberRows()
    {
        const menu::PhoneLines lines = menu::phoneLinesFor(false, QStringLiteral("03-1234-5678"), QString());
        QCOMPARE(lines.size.nameBytes, 19);
        QCOMPARE(menu::columnBytes(lines.size, 0, {}, 1, {4, 1}).nameBytes, 19);
        QCOMPARE(menu::columnBytes(lines.size, 1, {4, 4}, 1, {4, 1}).nameBytes, 4);
    }

    void phoneLinesCloseUpWhenEmpty_data()
    {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("fax");
        QTest::addColumn<int>("faxTop");
        QTest::addColumn<int>("rowsTop");
        QTest::addColumn<int>("visible");
        QTest::newRow("both") << "100" << "200" << 225 << 450 << 2;
        QTest::newRow("telephone only") << "100" << "" << 225 << 225 << 1;
        QTest::newRow("fax only") << "" << "200" << 0 << 225 << 1;
        QTest::newRow("neither") << "" << "" << 0 << 0 << 0;
    }
    void phoneLinesCloseUpWhenEmpty()
    {
        QFETCH(QString, phone);
        QFETCH(QString, fax);
        QFETCH(int, faxTop);
        QFETCH(int, rowsTop);
        QFETCH(int, visible);
        const menu::PhoneLines lines = menu::phoneLinesFor(false, phone, fax);
        QCOMPARE(lines.phoneText, QStringLiteral("   TEL:") + phone);
        QCOMPARE(lines.faxText, QStringLiteral("   FAX:") + fax);
        QCOMPARE(lines.faxTop, faxTop);
        QCOMPARE(lines.rowsTop(), rowsTop);
        QCOMPARE(lines.visibleCount(), visible);
    }

    void rootHasNoPhoneLines()
    {
        const menu::PhoneLines lines = menu::phoneLinesFor(true, QStringLiteral("1"), QStringLiteral("2"));
        QCOMPARE(lines.visibleCount(), 0);
        QCOMPARE(lines.rowsTop(), 0);
        QCOMPARE(lines.size.nameBytes, 0);
    }

    void heightAddsRowsUntilTheScreenIsFull_data()
    {
        QTest::addColumn<bool>("root");
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("markers");
        QTest::addColumn<int>("upperMarkerTop");
        QTest::addColumn<int>("lowerMarkerTop");
        // A screen 9000 twips high: submenus stop below 8000 twips. The lower
        // marker covers the last row that fitted: row 34 of a window without
        // lines, row 32 below two lines (450 + 32 rows of 225).
        QTest::newRow("root") << true << 0 << 3 << 775 << false << 0 << 0;
        QTest::newRow("root has at least 350") << true << 0 << 1 << 350 << false << 0 << 0;
        QTest::newRow("empty submenu") << false << 0 << 0 << 350 << false << 0 << 0;
        QTest::newRow("submenu with two lines") << false << 2 << 4 << 1430 << false << 0 << 0;
        QTest::newRow("submenu that just fits") << false << 0 << 35 << 7955 << false << 0 << 0;
        QTest::newRow("tall submenu") << false << 0 << 40 << 7965 << true << 0 << 7650;
        QTest::newRow("tall submenu with lines") << false << 2 << 40 << 7965 << true << 450 << 7650;
        QTest::newRow("root that just fits") << true << 0 << 35 << 7975 << false << 0 << 0;
        QTest::newRow("tall root scrolls like a submenu") << true << 0 << 40 << 7985 << true << 0 << 7650;
    }
    void heightAddsRowsUntilTheScreenIsFull()
    {
        QFETCH(bool, root);
        QFETCH(int, lines);
        QFETCH(int, rows);
        QFETCH(int, height);
        QFETCH(bool, markers);
        QFETCH(int, upperMarkerTop);
        QFETCH(int, lowerMarkerTop);
        // A root 500 twips below the top of the screen has the same room.
        const menu::Height result = menu::heightFor(root, lines, 225 * lines, rows,
                                                    menu::heightLimitFor(root, 500, 9000));
        QCOMPARE(result.height, height);
        QCOMPARE(result.markers, markers);
        if (markers) {
            QCOMPARE(result.upperMarkerTop, upperMarkerTop);
            QCOMPARE(result.lowerMarkerTop, lowerMarkerTop);
        }
    }

    void rootIsHeldToTheRoomBelowTheBar_data()
    {
        QTest::addColumn<bool>("root");
        QTest::addColumn<int>("top");
        QTest::addColumn<int>("limit");
        QTest::newRow("submenu near the top") << false << 0 << 8000;
        QTest::newRow("submenu low down") << false << 6000 << 8000;
        QTest::newRow("root below a bar at the top") << true << 700 << 7800;
        QTest::newRow("root below a bar low down") << true << 6000 << 2500;
    }
    void rootIsHeldToTheRoomBelowTheBar()
    {
        QFETCH(bool, root);
        QFETCH(int, top);
        QFETCH(int, limit);
        QCOMPARE(menu::heightLimitFor(root, top, 9000), limit);
    }

    void rootOpensAboveALowBarOnlyWhenItDoesNotFitBelow_data()
    {
        QTest::addColumn<int>("top");
        QTest::addColumn<int>("roomAbove");
        QTest::addColumn<int>("wholeHeight");
        QTest::addColumn<bool>("above");
        QTest::addColumn<int>("limit");
        // A 9000-twip screen: below a bar whose bottom is at 8000 there are
        // 500 twips.
        QTest::newRow("fits below a bar at the top") << 700 << 0 << 2125 << false << 7800;
        QTest::newRow("fits below a low bar just") << 8000 << 7300 << 500 << false << 500;
        QTest::newRow("too tall below a low bar") << 8000 << 7300 << 2125 << true << 7300;
        QTest::newRow("taller than the room above too") << 8000 << 7300 << 20000 << true << 7300;
        QTest::newRow("more room below") << 3000 << 2300 << 20000 << false << 5500;
        QTest::newRow("the same room both ways") << 4000 << 4500 << 20000 << false << 4500;
    }
    void rootOpensAboveALowBarOnlyWhenItDoesNotFitBelow()
    {
        QFETCH(int, top);
        QFETCH(int, roomAbove);
        QFETCH(int, wholeHeight);
        QFETCH(bool, above);
        QFETCH(int, limit);
        const menu::RootPlace place = menu::rootPlaceFor(top, roomAbove, 9000, wholeHeight);
        QCOMPARE(place.aboveBar, above);
        QCOMPARE(place.heightLimit, limit);
    }

    void searchWindowsStandClearOfTheBar_data()
    {
        QTest::addColumn<QRect>("bar");
        QTest::addColumn<bool>("second");
        QTest::addColumn<QPoint>("corner");
        // A 1280 by 1024 screen, a 500 by 300 frame, a title bar of 20.
        const QRect high(85, 80, 290, 47);
        const QRect low(85, 975, 290, 47);
        QTest::newRow("below a bar high up") << high << false << QPoint(118, 127);
        QTest::newRow("a second one below a bar high up") << high << true << QPoint(138, 147);
        QTest::newRow("above a bar low down") << low << false << QPoint(118, 655);
        QTest::newRow("a second one above a bar low down") << low << true << QPoint(138, 675);
    }
    void searchWindowsStandClearOfTheBar()
    {
        QFETCH(QRect, bar);
        QFETCH(bool, second);
        QFETCH(QPoint, corner);
        const QRect screen(0, 0, 1280, 1024);
        const QSize frame(500, 300);
        const QPoint first = phone::searchWindowCorner(screen, bar, frame, 33, 20, std::nullopt);
        const QPoint placed = second ? phone::searchWindowCorner(screen, bar, frame, 33, 20, first) : first;
        QCOMPARE(placed, corner);
        QVERIFY(!QRect(placed, frame).intersects(bar));
        QVERIFY(screen.contains(QRect(placed, frame)));
    }

    void columnsNeverMakeTheWindowWiderThanTheLimit_data()
    {
        QTest::addColumn<int>("nameBytes");
        QTest::addColumn<int>("numberBytes");
        QTest::addColumn<int>("nameWidth");
        QTest::addColumn<int>("numberWidth");
        QTest::addColumn<int>("windowWidth");
        QTest::addColumn<bool>("cut");
        // A limit of 19185 twips (1279 pixels): 18585 between the names' left
        // edge and the room for the arrow.
        QTest::newRow("fits") << 20 << 15 << 2050 << 1550 << 4200 << false;
        QTest::newRow("a name of a million bytes") << 1048576 << 4 << 18135 << 450 << 19185 << true;
        QTest::newRow("a name of two thousand million bytes") << 2000000000 << 15 << 17035 << 1550 << 19185 << true;
    }
    void columnsNeverMakeTheWindowWiderThanTheLimit()
    {
        QFETCH(int, nameBytes);
        QFETCH(int, numberBytes);
        QFETCH(int, nameWidth);
        QFETCH(int, numberWidth);
        QFETCH(int, windowWidth);
        QFETCH(bool, cut);
        const menu::Columns columns = menu::columnsFor(nameBytes, numberBytes, 19185);
        QCOMPARE(columns.nameWidth, nameWidth);
        QCOMPARE(columns.numberWidth, numberWidth);
        QCOMPARE(columns.numberLeft, 300 + nameWidth);
        QCOMPARE(columns.windowWidth, windowWidth);
        QCOMPARE(columns.cut, cut);
    }

    void windowsComeOntoTheScreen_data()
    {
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("placed");
        QTest::newRow("on the screen") << 500 << 100 << 500;
        QTest::newRow("past the right edge") << 1000 << 100 << 924;
        QTest::newRow("past the left edge") << -50 << 100 << 0;
        QTest::newRow("as wide as the screen") << 1017 << 1024 << 0;
    }
    void windowsComeOntoTheScreen()
    {
        QFETCH(int, left);
        QFETCH(int, width);
        QFETCH(int, placed);
        QCOMPARE(menu::keptOnScreen(left, width, 1024), placed);
    }

    void windowsNearTheBottomMoveUp()
    {
        QCOMPARE(menu::clampedTop(1000, 2000, 9000), 1000);
        QCOMPARE(menu::clampedTop(7000, 2000, 9000), 6500);
    }

    void cascadeTurnsAtTheScreenEdges_data()
    {
        QTest::addColumn<bool>("inherited");
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("side");
        QTest::newRow("room on the right") << true << 500 << 100 << true;
        QTest::newRow("right edge turns left") << true << 950 << 100 << false;
        QTest::newRow("left stays left with room") << false << 500 << 100 << false;
        QTest::newRow("left edge turns right") << false << 80 << 100 << true;
        QTest::newRow("no room on either side goes right") << true << 950 << 1000 << true;
    }
    void cascadeTurnsAtTheScreenEdges()
    {
        QFETCH(bool, inherited);
        QFETCH(int, left);
        QFETCH(int, width);
        QFETCH(bool, side);
        QCOMPARE(menu::showSideFor(inherited, left, width, 1024), side);
    }

    void mainBarStaysOnASmallScreen()
    {
        QCOMPARE(menu::mainBarOffset(1024, 280), 62);
        QCOMPARE(menu::mainBarOffset(200, 280), 0);
    }

    void settingsFileHoldsExactlyOneLine_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("japanese path") << QStringLiteral("/共有/電話帳.mdb");
        QTest::newRow("blanks at the end kept") << QStringLiteral("/data/a.mdb  ");
        QTest::newRow("empty path") << QString();
    }
    void settingsFileHoldsExactlyOneLine()
    {
        QFETCH(QString, path);
        QTemporaryDir folder;
        QFile old(settingsFilePath(folder.path()));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("DatabaseFile=/old.mdb\r\nOther=1\r\n");
        old.close();
        QVERIFY(writeDatabaseSetting(folder.path(), path));
        QFile file(settingsFilePath(folder.path()));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("DatabaseFile=") + cp932::encode(path) + QByteArray("\r\n"));
    }

    void missingFolderReportsFailure()
    {
        QTemporaryDir folder;
        QVERIFY(!writeDatabaseSetting(folder.filePath(QStringLiteral("gone")), QStringLiteral("/a.mdb")));
    }

    void unwritableFolderKeepsTheOldSettings()
    {
        QTemporaryDir folder;
        QFile old(settingsFilePath(folder.path()));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("DatabaseFile=/old.mdb\r\n");
        old.close();
        QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::ExeOwner);
        const bool written = writeDatabaseSetting(folder.path(), QStringLiteral("/new.mdb"));
        QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        if (written)
            QSKIP("the folder stays writable for this user (root)");
        QFile file(settingsFilePath(folder.path()));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("DatabaseFile=/old.mdb\r\n"));
    }

    void searchListsRootMembersFirstWithoutAGroupName()
    {
        TestDirectory directory;
        const int sales = directory.addGroup(0, QStringLiteral("営業部"));
        const int inGroup = directory.addMember(sales, QStringLiteral("佐藤花子"), QStringLiteral("2001"));
        const int atRoot = directory.addMember(0, QStringLiteral("佐藤一郎"), QStringLiteral("1001"));
        directory.addMember(sales, QStringLiteral("鈴木"), QStringLiteral("2002"));
        // A real group named like the root stays a real group.
        const int lookalike = directory.addGroup(0, QStringLiteral("ﾏｲﾌﾞｯｸ"));
        const int inLookalike = directory.addMember(lookalike, QStringLiteral("佐藤三郎"), QStringLiteral("3001"));
        DirectoryStore store(directory.databasePath());
        const QList<MemberSearchHit> hits = searchMembersForViewer(store, QStringLiteral("佐藤"));
        QCOMPARE(hits.size(), 3);
        QCOMPARE(hits.at(0).id, atRoot);
        QCOMPARE(hits.at(0).groupName, QString());
        QCOMPARE(hits.at(0).phoneNumber, QStringLiteral("1001"));
        QList<int> rest{hits.at(1).id, hits.at(2).id};
        std::sort(rest.begin(), rest.end());
        QCOMPARE(rest, (QList<int>{inGroup, inLookalike}));
        for (int i = 1; i < 3; ++i)
            QCOMPARE(hits.at(i).groupName, hits.at(i).id == inGroup ? QStringLiteral("営業部") : QStringLiteral("ﾏｲﾌﾞｯｸ"));
    }

    void keysMarkOnlyMarkableRows()
    {
        using menu_keys::KeyRow;
        const QList<KeyRow> rows{{true, QStringLiteral("Abe")}, {false, QStringLiteral("-")},
                                 {true, QStringLiteral("ａｂｃ")}, {true, QStringLiteral("Baba")},
                                 {false, QString()}};
        QCOMPARE(menu_keys::nextMarkable(rows, -1, true), 0);
        QCOMPARE(menu_keys::nextMarkable(rows, 0, true), 2);
        QCOMPARE(menu_keys::nextMarkable(rows, 3, true), -1);
        QCOMPARE(menu_keys::nextMarkable(rows, 2, false), 0);
        QCOMPARE(menu_keys::nextMarkable(rows, 0, false), -1);
        QCOMPARE(menu_keys::nextMarkable(rows, -1, false), 3);
        QCOMPARE(menu_keys::nextStartingWith(rows, -1, QStringLiteral("a")), 0);
        QCOMPARE(menu_keys::nextStartingWith(rows, 0, QStringLiteral("A")), 0); // round to itself
        QCOMPARE(menu_keys::nextStartingWith(rows, 0, QStringLiteral("Ａ")), 2);
        QCOMPARE(menu_keys::nextStartingWith(rows, 2, QStringLiteral("b")), 3);
        QCOMPARE(menu_keys::nextStartingWith(rows, 3, QStringLiteral("x")), -1);
        QCOMPARE(menu_keys::nextStartingWith({}, -1, QStringLiteral("a")), -1);
    }

    void menuPathGoesDownFromTheRootAndRefusesWhatItCannotReach()
    {
        TestDirectory directory;
        const int sales = directory.addGroup(0, QStringLiteral("営業部"));
        const int first = directory.addGroup(sales, QStringLiteral("一課"));
        const int lost = directory.addGroup(999, QStringLiteral("迷子"));
        const int loopA = directory.addGroup(0, QStringLiteral("a"));
        const int loopB = directory.addGroup(loopA, QStringLiteral("b"));
        directory.execute(QStringLiteral("UPDATE tblGroup SET ParentID=%1 WHERE ID=%2").arg(loopB).arg(loopA));
        DirectoryStore store(directory.databasePath());
        QCOMPARE(menuPathTo(store, 0, 100), std::optional<QList<int>>(QList<int>{}));
        QCOMPARE(menuPathTo(store, first, 100), std::optional<QList<int>>(QList<int>{sales, first}));
        QCOMPARE(menuPathTo(store, first, 2), std::optional<QList<int>>(QList<int>{sales, first}));
        QVERIFY(!menuPathTo(store, first, 1));
        QVERIFY(!menuPathTo(store, lost, 100));
        QVERIFY(!menuPathTo(store, loopB, 100));
    }
};

QTEST_GUILESS_MAIN(ViewerLogicTest)
#include "test_viewer_logic.moc"
