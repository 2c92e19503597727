// The main bar, the memo window and the search window of the viewer.
#include "common/core/Cp932.h"
#include "common/core/DirectoryStore.h"
#include "common/core/HelpFile.h"
#include "common/core/MemoText.h"
#include "common/core/Program.h"
#include "common/ui/SystemBeep.h"
#include "tests/support/Controls.h"
#include "tests/support/RecordingMessageService.h"
#include "tests/support/RecordingShellOpener.h"
#include "tests/support/TestFiles.h"
#include "common/core/Settings.h"
#include "tests/viewer/ViewerFixture.h"
#include "viewer/windows/ViewerSource.h"
#include "viewer/windows/frmFind.h"
#include "viewer/windows/frmMain.h"
#include "viewer/windows/frmMemo.h"
#include "viewer/windows/frmMenu.h"
#include "common/ui/frmSource.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QWheelEvent>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>

#include <memory>

using namespace phone;

class ViewerWindowsTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TestDirectory> directory;
    QString previousFolder;

    static QWidget *nextTabStop(QWidget *widget)
    {
        QWidget *next = widget->nextInFocusChain();
        while (next != widget && !(next->focusPolicy() & Qt::TabFocus))
            next = next->nextInFocusChain();
        return next;
    }

    enum class ChooserButton { Ok = 0, Close = 1 };

    // Types a path into the database chooser of the bar's Tools menu and
    // leaves the chooser with one of its buttons.
    static void chooseTypedDatabase(frmMain &main, const QString &typed, ChooserButton button = ChooserButton::Ok)
    {
        frmSource::setTestDriver([&](frmSource &chooser) {
            chooser.txtSource->setText(typed);
            chooser.cmdForm[int(button)]->click();
        });
        main.mnuToolItem1->trigger();
        frmSource::setTestDriver({});
    }

    // A "Phone.ini" naming /old.mdb, closed, for checking it is left alone.
    void writeOldSettings() const
    {
        QFile file(settingsFilePath(directory->folder()));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("DatabaseFile=/old.mdb\r\n");
    }

private Q_SLOTS:
    void initTestCase() { fixViewerWorld(); }

    void init()
    {
        directory = std::make_unique<TestDirectory>();
        program().databasePath = directory->databasePath();
        program().programFolder = directory->folder();
        previousFolder = QDir::currentPath();
        QDir::setCurrent(directory->folder());
    }

    void cleanup()
    {
        frmMemo::setTestDriver({});
        QDir::setCurrent(previousFolder);
        directory.reset();
    }

    void startingWithoutSettingsGreysBrowsingAndSearch()
    {
        RecordingMessageService messages;
        frmMain main;
        main.startUp();
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.last().text, QStringLiteral("Phone.ini ファイルが見つかりませんでした"));
        QVERIFY(!main.mnu0Group->isEnabled());
        QVERIFY(!main.mnuFind->isEnabled());
        QVERIFY(!main.mnuFindNumber->isEnabled());
        QVERIFY(main.mnuToolItem1->isEnabled());
        QVERIFY(main.mnuHelpItem0->isEnabled());
        QCOMPARE(main.windowTitle(), QStringLiteral("Kobaru ver.1.0.2"));
        // A twelfth of the free room from the corner of a 1024 by 600 screen,
        // counting the whole bar with its frame, 280 by 47 pixels: 744 / 12
        // and 553 / 12.
        QCOMPARE(main.pos(), QPoint(62, 46));
    }

    void startingWithSettingsTakesTheDatabase()
    {
        QFile file(settingsFilePath(directory->folder()));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("DatabaseFile=/elsewhere/a.mdb\r\n");
        file.close();
        RecordingMessageService messages;
        frmMain main;
        main.startUp();
        QCOMPARE(messages.count(), 0);
        QCOMPARE(program().databasePath, QStringLiteral("/elsewhere/a.mdb"));
        QVERIFY(main.mnu0Group->isEnabled());
        QVERIFY(main.mnuFind->isEnabled());
        QVERIFY(main.mnuFindNumber->isEnabled());
    }

    void menuItemsReadAsDesignedWithF1ForHelp()
    {
        frmMain main;
        QCOMPARE(main.mnu0Group->text(), QStringLiteral("番号一覧"));
        QCOMPARE(main.mnuBlank->text(), QStringLiteral("      "));
        QCOMPARE(main.mnuFind->text(), QStringLiteral("検索(&F)"));
        QCOMPARE(main.mnuToolItem1->text(), QStringLiteral("ﾃﾞｰﾀﾍﾞｰｽ設定(&D)"));
        QCOMPARE(main.mnuFindNumber->text(), QStringLiteral("番号検索(&N)"));
        QCOMPARE(main.mnuHelpItem0->text(), QStringLiteral("目次(&C)"));
        QCOMPARE(main.mnuHelpItem0->shortcut(), QKeySequence(Qt::Key_F1));
        QCOMPARE(main.mnuHelpItem1->text(), QStringLiteral("ﾊﾞｰｼﾞｮﾝ情報(&A)"));
    }

    void helpItemOpensPhoneHlpFromTheProgramFolder()
    {
        QVERIFY(writeFile(directory->folder() + QDir::separator() + QStringLiteral("Phone.hlp"), "help"));
        RecordingShellOpener opener;
        frmMain main;
        main.mnuHelpItem0->trigger();
        QCOMPARE(opener.opened, QStringList{directory->folder() + QDir::separator() + QStringLiteral("Phone.hlp")});
    }

    void helpItemWithoutPhoneHlpOpensTheManualsMainPage()
    {
        QTemporaryDir manual;
        const QString page = QDir(manual.path()).filePath(QStringLiteral("phone/index.html"));
        QVERIFY(writeFile(page, "<html></html>"));
        setManualFolderForTesting(manual.path());
        RecordingShellOpener opener;
        frmMain main;
        main.mnuHelpItem0->trigger();
        setManualFolderForTesting(QString());
        QCOMPARE(opener.opened, QStringList{page});
    }

    void versionItemShowsTheApplicationTitle()
    {
        RecordingMessageService messages;
        frmMain main;
        main.mnuHelpItem1->trigger();
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.last().text, QStringLiteral("Kobaru ver.1.0.2"));
        QCOMPARE(messages.last().title, QStringLiteral("ﾊﾞｰｼﾞｮﾝ情報"));
        QCOMPARE(messages.last().icon, MessageIcon::None);
    }

    void aSecondSearchWindowOpensOneTitleBarDownAndRightOfTheFirst()
    {
        frmMain main;
        main.move(100, 40);
        main.show();
        main.mnuFind->trigger();
        main.mnuFindNumber->trigger();
        QList<frmFind *> windows = main.findChildren<frmFind *>();
        QCOMPARE(windows.size(), 2);
        // The name search first, then the number search.
        if (windows.at(0)->windowTitle() != QStringLiteral("ﾒﾝﾊﾞｰ検索画面"))
            windows.swapItemsAt(0, 1);
        const QRect first = windows.at(0)->frameGeometry();
        const QRect second = windows.at(1)->frameGeometry();
        // The top of the frame that the platform puts round the bar.
        const int title = main.geometry().top() - main.frameGeometry().top();
        QVERIFY(title > 0);
        QCOMPARE(second.topLeft(), first.topLeft() + QPoint(title, title));
        QVERIFY(!first.intersects(main.frameGeometry()));
        QVERIFY(!second.intersects(main.frameGeometry()));
        // One closed, the next opens in the first place again.
        windows.at(0)->close();
        windows.at(1)->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        main.mnuFindNumber->trigger();
        QCOMPARE(main.findChild<frmFind *>()->frameGeometry().topLeft(), first.topLeft());
    }

    void closingTheBarClosesTheSearchWindow()
    {
        frmMain main;
        main.show();
        main.mnuFind->trigger();
        frmFind *find = main.findChild<frmFind *>();
        QVERIFY(find && find->isVisible());
        main.close();
        QVERIFY(!find->isVisible());
    }

    void choosingADatabaseWritesTheSettingsAndEnablesTheMenus_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("a path") << QStringLiteral("/共有/電話帳.mdb");
        QTest::newRow("empty") << QString();
    }
    void choosingADatabaseWritesTheSettingsAndEnablesTheMenus()
    {
        QFETCH(QString, typed);
        RecordingMessageService messages;
        frmMain main;
        main.startUp(); // no Phone.ini yet: the two menus start greyed
        QVERIFY(!main.mnu0Group->isEnabled());
        program().databasePath = QStringLiteral("/before.mdb");
        QString caption;
        QString preset;
        frmSource::setTestDriver([&](frmSource &chooser) {
            caption = chooser.windowTitle();
            preset = chooser.txtSource->text();
            chooser.txtSource->setText(typed);
            chooser.cmdForm[0]->click();
        });
        main.mnuToolItem1->trigger();
        frmSource::setTestDriver({});
        QCOMPARE(caption, QStringLiteral("ファイル選択"));
        QCOMPARE(preset, QStringLiteral("/before.mdb"));
        QCOMPARE(program().databasePath, typed);
        QFile file(settingsFilePath(directory->folder()));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("DatabaseFile=") + cp932::encode(typed) + QByteArray("\r\n"));
        QVERIFY(main.mnu0Group->isEnabled());
        QVERIFY(main.mnuFind->isEnabled());
    }

    void chosenLocationThePhoneIniCannotTakeLeavesTheSettingsAlone_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("icon");
        QTest::addColumn<bool>("usedThisRun"); // else the viewer keeps the database it had
        const QString notSaved = QStringLiteral("選んだﾌｧｲﾙ名は Phone.ini に保存できません。\r\n"
                                                "選んだﾃﾞｰﾀﾍﾞｰｽは今回の実行中だけ使います。");
        const QString notSavedTitle = QStringLiteral("設定保存エラー");
        const QString password = QStringLiteral("接続先にﾊﾟｽﾜｰﾄﾞは書けません。\r\n"
                                                "ﾊﾟｽﾜｰﾄﾞはﾊﾟｽﾜｰﾄﾞﾌｧｲﾙ(.pgpass)に置いてください。");
        const QString passwordTitle = QStringLiteral("ﾃﾞｰﾀﾍﾞｰｽｵｰﾌﾟﾝｴﾗｰ");
        const int warning = int(MessageIcon::Warning);
        const int critical = int(MessageIcon::Critical);
        QTest::newRow("Hangul") << QStringLiteral("/共有/전화번호.mdb") << notSaved << notSavedTitle << warning << true;
        QTest::newRow("emoji") << QStringLiteral("/共有/\U0001F4DE.mdb") << notSaved << notSavedTitle << warning
                               << true;
        QTest::newRow("wave dash the code page reads back as another")
            << QStringLiteral("/共有/A\u301CB.mdb") << notSaved << notSavedTitle << warning << true;
        QTest::newRow("server password after the user")
            << QStringLiteral("postgresql://phone:secret@db.example.jp/phone") << password << passwordTitle << critical
            << false;
        QTest::newRow("server password parameter") << QStringLiteral("postgresql://db.example.jp/phone?password=secret")
                                                   << password << passwordTitle << critical << false;
    }
    void chosenLocationThePhoneIniCannotTakeLeavesTheSettingsAlone()
    {
        QFETCH(QString, typed);
        QFETCH(QString, text);
        QFETCH(QString, title);
        QFETCH(int, icon);
        QFETCH(bool, usedThisRun);
        writeOldSettings();
        QFile file(settingsFilePath(directory->folder()));
        RecordingMessageService messages;
        frmMain main;
        main.startUp();
        messages.clear();
        chooseTypedDatabase(main, typed);
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.last().text, text);
        QCOMPARE(messages.last().title, title);
        QCOMPARE(messages.last().buttons, MessageButtons::Ok);
        QCOMPARE(int(messages.last().icon), icon);
        QCOMPARE(program().databasePath, usedThisRun ? typed : QStringLiteral("/old.mdb"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("DatabaseFile=/old.mdb\r\n"));
        QVERIFY(main.mnu0Group->isEnabled());
    }

    void pathWithBlanksAtItsEndsIsWrittenWithThemAndUsedAsTheNextStartReadsIt_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("used");
        QTest::newRow("trailing blanks") << QStringLiteral("/共有/電話帳.mdb  ") << QStringLiteral("/共有/電話帳.mdb");
        QTest::newRow("leading blank") << QStringLiteral(" /共有/電話帳.mdb") << QStringLiteral("/共有/電話帳.mdb");
        QTest::newRow("blanks inside") << QStringLiteral("/共有/電話 帳.mdb") << QStringLiteral("/共有/電話 帳.mdb");
    }
    void pathWithBlanksAtItsEndsIsWrittenWithThemAndUsedAsTheNextStartReadsIt()
    {
        QFETCH(QString, typed);
        QFETCH(QString, used);
        RecordingMessageService messages;
        frmMain main;
        chooseTypedDatabase(main, typed);
        QCOMPARE(messages.count(), 0);
        QCOMPARE(program().databasePath, used);
        QFile file(settingsFilePath(directory->folder()));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("DatabaseFile=") + cp932::encode(typed) + QByteArray("\r\n"));
        // The next start reads the same path.
        program().databasePath.clear();
        QVERIFY(!ReadSettings().isEmpty());
        QCOMPARE(program().databasePath, used);
    }

    void choosingAServerLocationWritesItAsItStands()
    {
        const QString typed = QStringLiteral("postgresql://phone@db.example.jp:5433/phone?sslmode=require");
        RecordingMessageService messages;
        frmMain main;
        main.startUp();
        messages.clear();
        chooseTypedDatabase(main, typed);
        QCOMPARE(messages.count(), 0);
        QCOMPARE(program().databasePath, typed);
        QFile file(settingsFilePath(directory->folder()));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("DatabaseFile=") + typed.toLatin1() + QByteArray("\r\n"));
    }

    void closingTheChooserLeavesTheSettingsAlone()
    {
        writeOldSettings();
        QFile file(settingsFilePath(directory->folder()));
        frmMain main;
        main.startUp();
        chooseTypedDatabase(main, QStringLiteral("/typed.mdb"), ChooserButton::Close);
        QCOMPARE(program().databasePath, QStringLiteral("/old.mdb"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("DatabaseFile=/old.mdb\r\n"));
    }

    void writeSettingsTakesThePathEvenWhenTheFileCannotBeWritten()
    {
        RecordingMessageService messages;
        program().programFolder = directory->filePath(QStringLiteral("gone"));
        WriteSettings(QStringLiteral("/new.mdb"));
        QCOMPARE(program().databasePath, QStringLiteral("/new.mdb"));
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.last().text, QStringLiteral("設定ファイル Phone.ini を保存できませんでした。\r\n"
                                                      "選んだﾃﾞｰﾀﾍﾞｰｽは今回の実行中だけ使います。"));
        QCOMPARE(messages.last().title, QStringLiteral("設定保存エラー"));
    }

    void memoWindowShowsTheMemberInLargeTypeAndStartsOnClose()
    {
        const int id = directory->addMember(
            memberWithMemo(0, QStringLiteral("山田"), QStringLiteral("1234"), QStringLiteral("メモ"), FixedNow));
        frmMemo memo;
        QCOMPARE(memo.SetMember(id), QStringLiteral(" %1").arg(id));
        QCOMPARE(memo.MemberID, id);
        QCOMPARE(memo.windowTitle(), QStringLiteral("メモ"));
        QCOMPARE(memo.lblName->text(), QStringLiteral("山田"));
        QCOMPARE(memo.lblNumber->text(), QStringLiteral("1234"));
        QCOMPARE(memo.txtMemo->toPlainText(), QStringLiteral("メモ"));
        // As a Japanese desktop shows it, whatever the locale the tests run in.
        QCOMPARE(memo.lblDateWritingMemo->text(),
                 QStringLiteral("記入日時:") + FixedNow.toLocalTime().toString(QStringLiteral("yyyy/MM/dd H:mm:ss")));
        QCOMPARE(memo.lblName->font().pointSize(), 36);
        QVERIFY(memo.lblNumber->font().italic() && memo.lblNumber->font().underline());
        QCOMPARE(memo.lblDateWritingMemo->font().pointSize(), 18);
        QCOMPARE(memo.txtMemo->font().pointSizeF(), 15.75);
        QCOMPARE(memo.cmdForm[0]->text(), QStringLiteral("更新"));
        QCOMPARE(memo.cmdForm[1]->text(), QStringLiteral("OK"));
        QCOMPARE(memo.cmdForm[2]->text(), QStringLiteral("閉じる"));
        QCOMPARE(memo.cmdForm[2]->font().pointSize(), 12);
        QCOMPARE(nextTabStop(memo.cmdForm[2]), memo.txtMemo);
        QCOMPARE(nextTabStop(memo.txtMemo), memo.cmdForm[0]);
        QCOMPARE(nextTabStop(memo.cmdForm[0]), memo.cmdForm[1]);
        QWidget *focused = nullptr;
        frmMemo::setTestDriver([&](frmMemo &shown) { focused = shown.focusWidget(); });
        memo.showModal();
        QCOMPARE(focused, memo.cmdForm[2]);
    }

    void memoWindowTakesNoMoreThanTheMemosLengthWithABeep()
    {
        int beeps = 0;
        setSystemBeepForTesting([&beeps] { ++beeps; });
        // 65,535 characters as the column counts them: lines of 64 letters
        // and CR LF.
        QString full;
        while (memoLength(full) + 66 <= MemoMaxLength)
            full += QString(64, u'm') + LineSeparator;
        full += QString(MemoMaxLength - memoLength(full), u'm');
        const int id = directory->addMember(
            memberWithMemo(0, QStringLiteral("山田"), QStringLiteral("1234"), full, FixedNow));
        frmMemo memo;
        QCOMPARE(memo.SetMember(id), QStringLiteral(" %1").arg(id));
        QCOMPARE(memoForColumn(memo.txtMemo->toPlainText()), full);
        memo.txtMemo->moveCursor(QTextCursor::End);
        QTest::keyClicks(memo.txtMemo, QStringLiteral("xy"));
        QCOMPARE(memoForColumn(memo.txtMemo->toPlainText()), full);
        QCOMPARE(beeps, 2);
        QTest::keyClick(memo.txtMemo, Qt::Key_Backspace);
        QTest::keyClicks(memo.txtMemo, QStringLiteral("xy"));
        QCOMPARE(memoForColumn(memo.txtMemo->toPlainText()), full.chopped(1) + u'x');
        QCOMPARE(beeps, 3);
        setSystemBeepForTesting({});
    }

    void memberWithNullNameOrNumberIsNotLoaded_data()
    {
        QTest::addColumn<QString>("field");
        QTest::newRow("name") << "Name";
        QTest::newRow("number") << "PhoneNumber";
    }
    void memberWithNullNameOrNumberIsNotLoaded()
    {
        QFETCH(QString, field);
        const int id = directory->addMember(
            memberWithMemo(0, QStringLiteral("山田"), QStringLiteral("1234"), QStringLiteral("メモ"), FixedNow));
        directory->execute(QStringLiteral("UPDATE tblMember SET %1 = NULL WHERE ID = %2").arg(field).arg(id));
        frmMemo memo;
        QCOMPARE(memo.SetMember(id), QString());
        QCOMPARE(memo.MemberID, 0);
        QVERIFY(memo.lblName->text().isEmpty());
        QVERIFY(memo.lblNumber->text().isEmpty());
        QVERIFY(memo.txtMemo->toPlainText().isEmpty());
    }

    void memberWithEmptyNumberIsLoaded()
    {
        const int id = directory->addMember(0, QStringLiteral("山田"), QStringLiteral(""));
        frmMemo memo;
        QCOMPARE(memo.SetMember(id), QStringLiteral(" %1").arg(id));
        QCOMPARE(memo.lblName->text(), QStringLiteral("山田"));
    }

    void failedOkKeepsTheWindowAndTheText()
    {
        const int id = directory->addMember(0, QStringLiteral("山田"), QStringLiteral("1234"));
        RecordingMessageService messages;
        bool stillOpen = false;
        QString text;
        frmMemo::setTestDriver([&](frmMemo &memo) {
            memo.txtMemo->setPlainText(QStringLiteral("書きかけ"));
            DirectoryStore(directory->databasePath()).deleteMember(id);
            memo.cmdForm[1]->click();
            stillOpen = memo.isVisible();
            text = memo.txtMemo->toPlainText();
        });
        frmMemo memo;
        memo.SetMember(id);
        memo.showModal();
        QVERIFY(stillOpen);
        QCOMPARE(text, QStringLiteral("書きかけ"));
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.last().text, QStringLiteral("データの変更に失敗しました"));
        QCOMPARE(messages.last().title, QStringLiteral("Kobaru ver.1.0.2"));
    }

    void okOverAMemoChangedElsewhereAsksFirst_data()
    {
        QTest::addColumn<bool>("overwrite");
        QTest::newRow("yes writes and closes") << true;
        QTest::newRow("no keeps the window and the text") << false;
    }
    void okOverAMemoChangedElsewhereAsksFirst()
    {
        QFETCH(bool, overwrite);
        const int id = directory->addMember(0, QStringLiteral("山田"), QStringLiteral("1234"));
        RecordingMessageService messages;
        messages.answerNext(overwrite ? MessageAnswer::Yes : MessageAnswer::No);
        bool stillOpen = false;
        frmMemo::setTestDriver([&](frmMemo &memo) {
            memo.txtMemo->setPlainText(QStringLiteral("私のﾒﾓ"));
            DirectoryStore(directory->databasePath()).setMemo(id, QStringLiteral("他のﾒﾓ"), FixedNow.addDays(-1));
            memo.cmdForm[1]->click();
            stillOpen = memo.isVisible();
        });
        frmMemo memo;
        memo.SetMember(id);
        memo.showModal();
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.last().text,
                 QStringLiteral("このﾒﾓは開いた後に他の場所で変更されました。\r\n上書きしますか？"));
        QCOMPARE(messages.last().buttons, MessageButtons::YesNo);
        QCOMPARE(messages.last().icon, MessageIcon::Question);
        // Enter answers いいえ.
        QCOMPARE(messages.last().defaultAnswer, std::optional(MessageAnswer::No));
        QCOMPARE(stillOpen, !overwrite);
        QCOMPARE(memo.txtMemo->toPlainText(), QStringLiteral("私のﾒﾓ"));
        QCOMPARE(DirectoryStore(directory->databasePath()).findMember(id)->memoText(),
                 overwrite ? QStringLiteral("私のﾒﾓ") : QStringLiteral("他のﾒﾓ"));
    }

    void aSecondUpdateAfterWritingAsksNothing()
    {
        const int id = directory->addMember(0, QStringLiteral("山田"), QStringLiteral("1234"));
        RecordingMessageService messages;
        frmMemo::setTestDriver([&](frmMemo &memo) {
            memo.txtMemo->setPlainText(QStringLiteral("一"));
            memo.cmdForm[0]->click();
            memo.txtMemo->setPlainText(QStringLiteral("二"));
            memo.cmdForm[0]->click();
        });
        frmMemo memo;
        memo.SetMember(id);
        memo.showModal();
        QCOMPARE(messages.count(), 0);
        QCOMPARE(DirectoryStore(directory->databasePath()).findMember(id)->memoText(), QStringLiteral("二"));
    }

    void tabInTheMemoMovesOnAndTypesNothing()
    {
        const int id = directory->addMember(memberWithMemo(0, QStringLiteral("山田"), QStringLiteral("1234"),
                                                           QStringLiteral("メモ"), FixedNow.addDays(-10)));
        QWidget *afterTab = nullptr;
        QWidget *afterBacktab = nullptr;
        QString text;
        frmMemo::setTestDriver([&](frmMemo &memo) {
            memo.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&memo));
            memo.txtMemo->setFocus();
            memo.txtMemo->moveCursor(QTextCursor::End);
            QTest::keyClick(memo.txtMemo, Qt::Key_Tab);
            afterTab = memo.focusWidget();
            memo.txtMemo->setFocus();
            QTest::keyClick(memo.txtMemo, Qt::Key_Backtab, Qt::ShiftModifier);
            afterBacktab = memo.focusWidget();
            text = memo.txtMemo->toPlainText();
        });
        frmMemo memo;
        memo.SetMember(id);
        memo.showModal();
        QCOMPARE(afterTab, memo.cmdForm[0]);
        QCOMPARE(afterBacktab, memo.cmdForm[2]);
        QCOMPARE(text, QStringLiteral("メモ"));
        // Nothing was saved, so the date stays as it was.
        DirectoryStore store(directory->databasePath());
        QCOMPARE(store.findMember(id)->dateWritingMemo, FixedNow.addDays(-10));
    }

    void escapeClosesFromAButtonOnly()
    {
        const int id = directory->addMember(0, QStringLiteral("山田"), QStringLiteral("1234"));
        bool openAfterEscInMemo = false;
        bool openAfterEscOnButton = true;
        frmMemo::setTestDriver([&](frmMemo &memo) {
            memo.txtMemo->setFocus();
            QTest::keyClick(memo.txtMemo, Qt::Key_Escape);
            openAfterEscInMemo = memo.isVisible();
            memo.cmdForm[0]->setFocus();
            QTest::keyClick(memo.cmdForm[0], Qt::Key_Escape);
            openAfterEscOnButton = memo.isVisible();
        });
        frmMemo memo;
        memo.SetMember(id);
        memo.showModal();
        QVERIFY(openAfterEscInMemo);
        QVERIFY(!openAfterEscOnButton);
        DirectoryStore store(directory->databasePath());
        QVERIFY(!store.findMember(id)->dateWritingMemo.isValid());
    }

    void searchListsRootMembersFirst()
    {
        const int sales = directory->addGroup(0, QStringLiteral("営業部"));
        directory->addMember(
            memberWithMemo(sales, QStringLiteral("佐藤花子"), QStringLiteral("2001"), QStringLiteral("m"), FixedNow));
        const int rootId = directory->addMember(0, QStringLiteral("佐藤一郎"), QStringLiteral("1001"));
        frmFind find(nullptr);
        find.txtKey->setText(QStringLiteral("佐藤"));
        find.cmdForm[0]->click();
        QCOMPARE(rowTexts(find.lstControl[1]), (QStringList{QString(), QStringLiteral("営業部")}));
        QCOMPARE(rowTexts(find.lstControl[2]).first(), QString::number(rootId));
        QCOMPARE(rowTexts(find.lstControl[3]), (QStringList{QStringLiteral("佐藤一郎"), QStringLiteral("佐藤花子")}));
        QCOMPARE(rowTexts(find.lstControl[4]), (QStringList{QStringLiteral("1001"), QStringLiteral("2001")}));
        QCOMPARE(rowTexts(find.lstControl[5]), (QStringList{QString(), QStringLiteral("ﾒﾓ")}));
        QVERIFY(!find.lstControl[2]->isVisibleTo(&find));
        // An empty key leaves the hits alone.
        find.txtKey->clear();
        find.cmdForm[0]->click();
        QCOMPARE(find.lstControl[3]->count(), 2);
        // A click in one list selects the row in every list.
        find.lstControl[4]->setCurrentRow(1);
        QCOMPARE(find.lstControl[1]->currentRow(), 1);
        QCOMPARE(find.lstControl[2]->currentRow(), 1);
        QCOMPARE(find.lstControl[5]->currentRow(), 1);
    }

    void numberSearchListsRootMembersFirstToo()
    {
        const int sales = directory->addGroup(0, QStringLiteral("営業部"));
        directory->addMember(sales, QStringLiteral("佐藤花子"), QStringLiteral("03-1234-2041"));
        directory->addMember(0, QStringLiteral("受付"), QStringLiteral("内線 2041"));
        directory->addMember(0, QStringLiteral("2041号室"), QStringLiteral("5555"));
        frmFind find(nullptr, MemberSearchKind::ByNumber);
        QCOMPARE(find.windowTitle(), QStringLiteral("番号検索画面"));
        find.txtKey->setText(QStringLiteral("2041"));
        find.cmdForm[0]->click();
        QCOMPARE(rowTexts(find.lstControl[1]), (QStringList{QString(), QStringLiteral("営業部")}));
        QCOMPARE(rowTexts(find.lstControl[3]), (QStringList{QStringLiteral("受付"), QStringLiteral("佐藤花子")}));
    }

    void aHitOpensTheCascadeFromItsContextMenuOrCtrlEnter()
    {
        const int sales = directory->addGroup(0, QStringLiteral("営業部"));
        directory->addMember(sales, QStringLiteral("佐藤花子"), QStringLiteral("2001"));
        directory->addMember(directory->addGroup(777, QStringLiteral("迷子")), QStringLiteral("佐藤迷子"));
        frmMain main;
        main.show();
        frmFind find(&main);
        find.txtKey->setText(QStringLiteral("佐藤"));
        find.search();
        QStringList rowsShown;
        bool enabled[2] = {false, true};
        for (int row = 0; row < 2; ++row) {
            QListWidget *names = find.lstControl[3];
            rowsShown << names->item(row)->text();
            find.setListMenuDriverForTesting([&, row](QMenu &menu) {
                QAction *show = menu.findChild<QAction *>(QStringLiteral("mnuShowInMenus"));
                QCOMPARE(show->text(), QStringLiteral("ﾒﾆｭｰで表示"));
                enabled[row] = show->isEnabled();
            });
            const QPoint at = names->visualItemRect(names->item(row)).center();
            QContextMenuEvent event(QContextMenuEvent::Mouse, at, names->viewport()->mapToGlobal(at));
            QApplication::sendEvent(names->viewport(), &event);
        }
        QCOMPARE(rowsShown, (QStringList{QStringLiteral("佐藤花子"), QStringLiteral("佐藤迷子")}));
        QVERIFY(enabled[0]);
        QVERIFY(!enabled[1]);
        // Ctrl+Enter on the lost member opens nothing; on the other, the cascade.
        find.lstControl[3]->setCurrentRow(1);
        QTest::keyClick(find.lstControl[3], Qt::Key_Return, Qt::ControlModifier);
        QVERIFY(!main.cascade().frmMenus[0]);
        find.lstControl[3]->setCurrentRow(0);
        QTest::keyClick(find.lstControl[3], Qt::Key_Return, Qt::ControlModifier);
        QVERIFY(main.cascade().frmMenus[1] && main.cascade().frmMenus[1]->isVisible());
        QVERIFY(main.cascade().frmMenus[1]->isPointed(0));
        main.closeAllMenus();
    }

    void searchColumnsScrollAsOneAndSelectOneRow()
    {
        const int sales = directory->addGroup(0, QStringLiteral("営業部"));
        for (int i = 0; i < 60; ++i)
            directory->addMember(memberWithMemo(i % 2 == 0 ? 0 : sales, QStringLiteral("試験%1").arg(i),
                                                QString::number(5000 + i), i % 3 == 0 ? QStringLiteral("m") : QString(),
                                                FixedNow, i));
        frmFind find(nullptr);
        find.show();
        QVERIFY(QTest::qWaitForWindowExposed(&find));
        find.txtKey->setText(QStringLiteral("試験"));
        find.search();
        const std::array<QListWidget *, 4> shown{find.lstControl[5], find.lstControl[1], find.lstControl[3],
                                                 find.lstControl[4]};
        // Each entry's texts stand on one line: the same row at the same
        // height in every list, and the same row at the top.
        const auto onOneLine = [&](int row) {
            const int top = find.lstControl[3]->visualItemRect(find.lstControl[3]->item(row)).top();
            for (QListWidget *list : shown) {
                if (list->visualItemRect(list->item(row)).top() != top)
                    return false;
                if (list->indexAt(QPoint(2, 1)).row() != find.lstControl[3]->indexAt(QPoint(2, 1)).row())
                    return false;
            }
            return true;
        };
        QVERIFY(onOneLine(0));

        find.lstControl[3]->verticalScrollBar()->setValue(20);
        QCOMPARE(find.lstControl[3]->indexAt(QPoint(2, 1)).row(), 20);
        QVERIFY(onOneLine(20));

        // The wheel over the numbers, then the memo marks' bar at its end.
        QWidget *numbers = find.lstControl[4]->viewport();
        const QPoint inside = numbers->rect().center();
        QWheelEvent wheel(inside, numbers->mapToGlobal(inside), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(numbers, &wheel);
        QVERIFY(find.lstControl[3]->verticalScrollBar()->value() > 20);
        QVERIFY(onOneLine(find.lstControl[4]->indexAt(QPoint(2, 1)).row()));
        QScrollBar *marks = find.lstControl[5]->verticalScrollBar();
        marks->setValue(marks->maximum());
        QVERIFY(onOneLine(59));
        QCOMPARE(find.lstControl[3]->verticalScrollBar()->value(), marks->maximum());

        // One selected row: a click in any list selects it in all, and a
        // Ctrl+click on it leaves it selected.
        QListWidget *groups = find.lstControl[1];
        QTest::mouseClick(groups->viewport(), Qt::LeftButton, {}, groups->visualItemRect(groups->item(55)).center());
        QListWidget *names = find.lstControl[3];
        QTest::mouseClick(names->viewport(), Qt::LeftButton, Qt::ControlModifier,
                          names->visualItemRect(names->item(55)).center());
        for (QListWidget *list : find.lstControl) {
            if (list == find.lstControl[0])
                continue;
            QCOMPARE(list->currentRow(), 55);
            QCOMPARE(list->selectedItems().size(), 1);
            QCOMPARE(list->row(list->selectedItems().first()), 55);
        }
    }

    void enterInTheKeySearchesAndMovesToTheHits_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("inList");
        QTest::newRow("hits") << "佐藤" << true;
        QTest::newRow("no hits") << "該当なし" << false;
        QTest::newRow("apostrophe") << "O'" << true;
    }
    void enterInTheKeySearchesAndMovesToTheHits()
    {
        QFETCH(QString, key);
        QFETCH(bool, inList);
        directory->addMember(0, QStringLiteral("佐藤"), QStringLiteral("1"));
        directory->addMember(0, QStringLiteral("O'Brien"), QStringLiteral("2"));
        RecordingMessageService messages;
        frmFind find(nullptr);
        find.show();
        find.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&find));
        find.txtKey->setFocus();
        find.txtKey->setText(key);
        QTest::keyClick(find.txtKey, Qt::Key_Return);
        QCOMPARE(messages.count(), 0);
        QCOMPARE(find.focusWidget(), inList ? static_cast<QWidget *>(find.lstControl[3]) : find.txtKey);
        if (inList)
            QCOMPARE(find.lstControl[3]->currentRow(), 0);
    }

    void doubleClickingAHitOpensItsMemo()
    {
        const int id = directory->addMember(
            memberWithMemo(0, QStringLiteral("佐藤"), QStringLiteral("1001"), QStringLiteral("内線のみ"), FixedNow));
        QString name;
        QString memoText;
        int opened = 0;
        frmMemo::setTestDriver([&](frmMemo &memo) {
            ++opened;
            name = memo.lblName->text();
            memoText = memo.txtMemo->toPlainText();
        });
        frmFind find(nullptr);
        find.show();
        QVERIFY(QTest::qWaitForWindowExposed(&find));
        // Before any search there is nothing to open.
        find.openSelectedMember();
        QCOMPARE(opened, 0);
        find.txtKey->setText(QStringLiteral("佐藤"));
        find.search();
        QListWidget *names = find.lstControl[3];
        names->setCurrentRow(0);
        // What the list reports for a double-click on its first row.
        Q_EMIT names->itemDoubleClicked(names->item(0));
        QCOMPARE(opened, 1);
        QCOMPARE(name, QStringLiteral("佐藤"));
        QCOMPARE(memoText, QStringLiteral("内線のみ"));
        Q_UNUSED(id);
    }

    void searchOnAMissingDatabaseShowsTheErrorBox()
    {
        program().databasePath = directory->filePath(QStringLiteral("missing.mdb"));
        RecordingMessageService messages;
        frmFind find(nullptr);
        find.txtKey->setText(QStringLiteral("a"));
        find.search();
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.last().title, QStringLiteral("ﾃﾞｰﾀﾍﾞｰｽｵｰﾌﾟﾝｴﾗｰ"));
    }
};

QTEST_MAIN(ViewerWindowsTest)
#include "test_viewer_windows.moc"
