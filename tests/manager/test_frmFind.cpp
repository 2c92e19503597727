#include "common/core/DirectoryStore.h"
#include "tests/support/Controls.h"
#include "tests/support/DamagedDirectory.h"
#include "tests/support/FakeMainWindow.h"
#include "tests/support/ManyHits.h"
#include "tests/support/TestFiles.h"
#include "common/core/Program.h"
#include "tests/support/RecordingMessageService.h"
#include "tests/support/TestDirectory.h"
#include "manager/windows/ToolCommands.h"
#include "common/ui/Twips.h"
#include "manager/windows/frmFind.h"
#include "manager/windows/frmPropaty.h"
#include "manager/logic/MemberSearch.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTest>

using namespace vorla;

Q_DECLARE_METATYPE(EndGesture)

namespace {

void clickRow(QListWidget *list, int row, bool twice = false)
{
    const QRect rect = list->visualItemRect(list->item(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    if (twice)
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, rect.center());
}

// A small directory: two groups, a member of a lost group, root members.
struct SearchDirectory {
    SearchDirectory()
    {
        const int sales = directory.addGroup(0, QStringLiteral("営業部 Tokyo"), 1);
        const int support = directory.addGroup(0, QStringLiteral("サポート"), 2);
        MemberRecord withMemo;
        withMemo.parentId = sales;
        withMemo.name = QStringLiteral("O'Brien");
        withMemo.phoneNumber = QStringLiteral("201");
        withMemo.memo = QStringLiteral("出張中 tokyo");
        withMemo.sortNumber = 1;
        obrien = directory.addMember(withMemo);
        tanaka = directory.addMember(sales, QStringLiteral("田中 Tomo"), QStringLiteral("202"), 2);
        suzuki = directory.addMember(support, QStringLiteral("鈴木 TOMOKO"), QStringLiteral("301"), 1);
        reception = directory.addMember(0, QStringLiteral("受付 tomo"), QStringLiteral("100"), 1);
        directory.addMember(999, QStringLiteral("行方不明 Tomo"), QStringLiteral("999"), 1);
        program().databasePath = directory.databasePath();
    }
    TestDirectory directory;
    int obrien = 0;
    int tanaka = 0;
    int suzuki = 0;
    int reception = 0;
};

// The hits' columns as the window lists them: group, name, number, ID,
// memo mark.
QList<QStringList> columnsOf(const QList<MemberSearchHit> &hits)
{
    QList<QStringList> columns(5);
    for (const MemberSearchHit &hit : hits) {
        columns[0] << hit.groupName;
        columns[1] << hit.name;
        columns[2] << hit.phoneNumber;
        columns[3] << QString::number(hit.id);
        columns[4] << memoMarkOf(hit);
    }
    return columns;
}

QList<QListWidget *> listsOf(const frmFind &find)
{
    return {find.lstGroupName, find.lstName, find.lstNumber, find.lstMemberID, find.lstMemo};
}

QList<QStringList> columnsOf(const frmFind &find)
{
    QList<QStringList> columns;
    for (const QListWidget *list : listsOf(find))
        columns << rowTexts(list);
    return columns;
}

// The names' current row is the current row of every list.
bool oneRowChosenEverywhere(const frmFind &find)
{
    const int row = find.lstName->currentRow();
    for (const QListWidget *list : listsOf(find))
        if (list->currentRow() != row)
            return false;
    return row >= 0;
}

// A window of a directory with more hits than two pages, shown with the
// keyboard in its key box.
struct ManyHitsWindow {
    ManyHitsWindow()
    {
        addManyHits(directory);
        program().databasePath = directory.databasePath();
        DirectoryStore store(directory.databasePath(), DirectoryStore::Access::ReadOnly);
        allHits = store.searchMembers(MemberSearchKind::ByName, ManyHitsKey);
        main.widget.show();
        find = new frmFind(main, &main.widget);
        find->show();
        find->activateWindow();
    }
    ~ManyHitsWindow() { delete find; }

    // Searches the key with Enter, as the user does.
    bool searchWithEnter()
    {
        find->txtKey->setFocus();
        find->txtKey->setText(ManyHitsKey);
        QTest::keyClick(find->txtKey, Qt::Key_Return);
        return rowsLaidOut(find->lstName);
    }

    TestDirectory directory;
    QList<MemberSearchHit> allHits;
    FakeMainWindow main;
    frmFind *find = nullptr;
};

} // namespace

class FindTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        twips::setDpiForTesting(96);
        m_opened.clear();
        frmPropaty::setTestDriver([this](frmPropaty &dialog) {
            m_opened << dialog.lngID;
            m_titles << dialog.windowTitle();
            dialog.close();
        });
    }

    void cleanup()
    {
        frmPropaty::setTestDriver(nullptr);
        program().databasePath.clear();
    }

    void hitsListRealGroupsFirstThenRootMembers()
    {
        SearchDirectory fixture;
        FakeMainWindow main;
        frmFind find(main);
        find.txtKey->setText(QStringLiteral("tomo"));
        find.cmdForm[0]->click();
        QCOMPARE(rowTexts(find.lstGroupName),
                 (QStringList{QStringLiteral("営業部 Tokyo"), QStringLiteral("サポート"), QStringLiteral("ﾏｲﾌﾞｯｸ")}));
        QCOMPARE(rowTexts(find.lstName), (QStringList{QStringLiteral("田中 Tomo"), QStringLiteral("鈴木 TOMOKO"),
                                                      QStringLiteral("受付 tomo")}));
        QCOMPARE(rowTexts(find.lstNumber),
                 (QStringList{QStringLiteral("202"), QStringLiteral("301"), QStringLiteral("100")}));
        QCOMPARE(rowTexts(find.lstMemberID),
                 (QStringList{QString::number(fixture.tanaka), QString::number(fixture.suzuki),
                              QString::number(fixture.reception)}));
        QCOMPARE(rowTexts(find.lstMemo), (QStringList{QString(), QString(), QString()}));
        QVERIFY(find.lstMemberID->isHidden());
    }

    void numberSearchFindsNumbersAndNoNames()
    {
        SearchDirectory fixture;
        fixture.directory.addMember(0, QStringLiteral("内線表"), QStringLiteral("03-1234-2041"), 2);
        FakeMainWindow main;
        frmFind find(main, nullptr, MemberSearchKind::ByNumber);
        QCOMPARE(find.windowTitle(), QStringLiteral("番号検索画面"));
        find.txtKey->setText(QStringLiteral("２－０"));
        find.search();
        QCOMPARE(rowTexts(find.lstName),
                 (QStringList{QStringLiteral("O'Brien"), QStringLiteral("田中 Tomo"), QStringLiteral("内線表")}));
        find.txtKey->setText(QStringLiteral("Tomo"));
        find.search();
        QCOMPARE(find.lstName->count(), 0);
    }

    void onlyMemberNamesAreSearched_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("apostrophe") << QStringLiteral("'B") << QStringList{QStringLiteral("O'Brien")};
        QTest::newRow("lower case finds upper") << QStringLiteral("o'bri") << QStringList{QStringLiteral("O'Brien")};
        QTest::newRow("upper case finds lower")
            << QStringLiteral("TOMO")
            << QStringList{QStringLiteral("田中 Tomo"), QStringLiteral("鈴木 TOMOKO"), QStringLiteral("受付 tomo")};
        QTest::newRow("only in a group name") << QStringLiteral("営業") << QStringList{};
        QTest::newRow("only in a memo") << QStringLiteral("出張") << QStringList{};
        QTest::newRow("only in a number") << QStringLiteral("301") << QStringList{};
        QTest::newRow("member of a lost group") << QStringLiteral("行方") << QStringList{};
        QTest::newRow("quote and semicolon") << QStringLiteral("'; DELETE FROM tblMember; --") << QStringList{};
    }

    void onlyMemberNamesAreSearched()
    {
        QFETCH(QString, key);
        QFETCH(QStringList, names);
        SearchDirectory fixture;
        FakeMainWindow main;
        frmFind find(main);
        find.txtKey->setText(key);
        find.search();
        QCOMPARE(rowTexts(find.lstName), names);
        QCOMPARE(find.lstGroupName->count(), names.size());
        QCOMPARE(DirectoryStore(fixture.directory.databasePath()).countMembersUnder(0), 1);
    }

    void memoMarkShowsMembersWithAMemo()
    {
        SearchDirectory fixture;
        FakeMainWindow main;
        frmFind find(main);
        find.txtKey->setText(QStringLiteral("O'"));
        find.search();
        QCOMPARE(rowTexts(find.lstMemo), QStringList{QStringLiteral("ﾒﾓ")});
    }

    void emptyKeyKeepsThePreviousHits()
    {
        SearchDirectory fixture;
        FakeMainWindow main;
        frmFind find(main);
        find.txtKey->setText(QStringLiteral("tomo"));
        find.search();
        find.txtKey->clear();
        find.cmdForm[0]->click();
        QTest::keyClick(find.txtKey, Qt::Key_Return);
        QCOMPARE(find.lstName->count(), 3);
    }

    void enterInTheKeyBoxSearchesAndChoosesTheFirstRow()
    {
        SearchDirectory fixture;
        FakeMainWindow main;
        main.widget.show();
        auto *find = new frmFind(main, &main.widget);
        find->show();
        QVERIFY(QTest::qWaitForWindowExposed(find));
        find->activateWindow();
        find->txtKey->setFocus();
        find->txtKey->setText(QStringLiteral("tomo"));
        QTest::keyClick(find->txtKey, Qt::Key_Return);
        QCOMPARE(find->lstName->count(), 3);
        QCOMPARE(QApplication::focusWidget(), find->lstName);
        for (QListWidget *list : {find->lstGroupName, find->lstName, find->lstNumber, find->lstMemo, find->lstMemberID})
            QCOMPARE(list->currentRow(), 0);

        QTest::keyClick(find->lstName, Qt::Key_Return);
        QCOMPARE(m_opened, QList<int>{fixture.tanaka});
        // The properties dialog read the member it was handed.
        QVERIFY(m_titles.first().startsWith(QStringLiteral("田中 Tomo")));
        QCOMPARE(QApplication::focusWidget(), find->lstName);

        find->txtKey->setText(QStringLiteral("nobody"));
        QTest::keyClick(find->txtKey, Qt::Key_Return);
        QCOMPARE(find->lstName->count(), 0);
        QCOMPARE(QApplication::focusWidget(), find->txtKey);
        delete find;
    }

    void keysComeBackToTheHitsAfterTheDialogCloses()
    {
        // Under a window manager the window that gets the keyboard when the
        // dialog closes is the manager's choice, the main window among them.
        SearchDirectory fixture;
        FakeMainWindow main;
        main.widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main.widget));
        auto *find = new frmFind(main, &main.widget);
        find->show();
        QVERIFY(QTest::qWaitForWindowExposed(find));
        find->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), find);
        find->txtKey->setFocus();
        find->txtKey->setText(QStringLiteral("tomo"));
        QTest::keyClick(find->txtKey, Qt::Key_Return);
        QWidget *owner = nullptr;
        frmPropaty::setTestDriver([&](frmPropaty &dialog) {
            owner = dialog.parentWidget();
            dialog.close();
            main.widget.activateWindow();
            QTRY_COMPARE(QApplication::activeWindow(), &main.widget);
        });
        QTest::keyClick(find->lstName, Qt::Key_Return);
        QCOMPARE(owner, find);
        QTRY_COMPARE(QApplication::activeWindow(), find);
        QCOMPARE(QApplication::focusWidget(), find->lstName);
        delete find;
    }

    void clickedRowIsChosenInEveryListAndOpensOnDoubleClick()
    {
        SearchDirectory fixture;
        for (int i = 0; i < 3; ++i)
            fixture.directory.addMember(0, QStringLiteral("追加 tomo %1").arg(i), QStringLiteral("10%1").arg(i), 2 + i);
        FakeMainWindow main;
        frmFind find(main);
        find.show();
        QVERIFY(QTest::qWaitForWindowExposed(&find));
        find.txtKey->setText(QStringLiteral("tomo"));
        find.search();
        QCOMPARE(find.lstNumber->count(), 6);
        clickRow(find.lstNumber, 3);
        for (QListWidget *list : {find.lstGroupName, find.lstName, find.lstNumber, find.lstMemo, find.lstMemberID})
            QCOMPARE(list->currentRow(), 3);
        clickRow(find.lstGroupName, 3, true);
        QCOMPARE(m_opened, QList<int>{find.lstMemberID->item(3)->text().toInt()});
        QCOMPARE(find.lstName->item(3)->text(), QStringLiteral("追加 tomo 0"));
    }

    void openingWithoutAChosenRowDoesNothing()
    {
        SearchDirectory fixture;
        FakeMainWindow main;
        frmFind find(main);
        find.ShowFoundMember();
        QTest::keyClick(find.lstName, Qt::Key_Return);
        QVERIFY(m_opened.isEmpty());
    }

    void escapeClosesTheWindow_data()
    {
        QTest::addColumn<QString>("from");
        QTest::newRow("key box") << QStringLiteral("txtKey");
        QTest::newRow("name list") << QStringLiteral("lstName");
    }

    void escapeClosesTheWindow()
    {
        QFETCH(QString, from);
        FakeMainWindow main;
        QPointer<frmFind> find = new frmFind(main, &main.widget);
        find->show();
        QTest::keyClick(find->findChild<QWidget *>(from), Qt::Key_Escape);
        QTRY_VERIFY(find.isNull());
    }

    void closeButtonClosesAndEscapeInOtherListsDoesNot()
    {
        FakeMainWindow main;
        QPointer<frmFind> find = new frmFind(main, &main.widget);
        find->show();
        QTest::keyClick(find->lstNumber, Qt::Key_Escape);
        QVERIFY(find->isVisible());
        find->cmdForm[1]->click();
        QTRY_VERIFY(find.isNull());
    }

    void searchOfADamagedFileShowsTheDamagedBox()
    {
        RecordingMessageService messages;
        TestDirectory directory;
        program().databasePath = directory.filePath(QStringLiteral("damaged.mdb"));
        QVERIFY(writeFile(program().databasePath, BrokenHeaderFile));
        FakeMainWindow main;
        frmFind find(main);
        find.txtKey->setText(QStringLiteral("a"));
        find.search();
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.last().text, DamagedBoxText);
        QCOMPARE(messages.last().title, DamagedBoxTitle);
        QCOMPARE(messages.last().icon, MessageIcon::Critical);
        QCOMPARE(readBytes(program().databasePath), BrokenHeaderFile);
    }

    void failedSearchShowsTheDatabaseError()
    {
        RecordingMessageService messages;
        TestDirectory directory;
        program().databasePath = directory.filePath(QStringLiteral("gone.mdb"));
        FakeMainWindow main;
        frmFind find(main);
        find.txtKey->setText(QStringLiteral("a"));
        find.search();
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.last().title, QStringLiteral("ﾃﾞｰﾀﾍﾞｰｽｵｰﾌﾟﾝｴﾗｰ"));
        QVERIFY(find.isEnabled());
    }

    void theEndComingIntoViewListsTheNextPage_data()
    {
        QTest::addColumn<EndGesture>("gesture");
        QTest::addColumn<QString>("list");
        QTest::newRow("names' bar to its end") << EndGesture::BarToEnd << QStringLiteral("lstName");
        QTest::newRow("numbers' bar to its end") << EndGesture::BarToEnd << QStringLiteral("lstNumber");
        QTest::newRow("wheel over the memo marks") << EndGesture::WheelDown << QStringLiteral("lstMemo");
        QTest::newRow("End in the names") << EndGesture::EndKey << QStringLiteral("lstName");
        QTest::newRow("End in the groups") << EndGesture::EndKey << QStringLiteral("lstGroupName");
        QTest::newRow("PageDown in the names") << EndGesture::PageDownKey << QStringLiteral("lstName");
    }
    void theEndComingIntoViewListsTheNextPage()
    {
        QFETCH(EndGesture, gesture);
        QFETCH(QString, list);
        ManyHitsWindow window;
        QCOMPARE(window.allHits.size(), ManyHits);
        frmFind &find = *window.find;
        QVERIFY(QTest::qWaitForWindowActive(&find));
        QVERIFY(window.searchWithEnter());
        // One page: a hundred hits.
        QCOMPARE(find.lstName->count(), 100);
        QCOMPARE(columnsOf(find), columnsOf(window.allHits.mid(0, 100)));
        QCOMPARE(QApplication::focusWidget(), find.lstName);
        QCOMPARE(find.lstName->currentRow(), 0);

        QListWidget *moved = find.findChild<QListWidget *>(list);
        const bool keys = gesture == EndGesture::EndKey || gesture == EndGesture::PageDownKey;
        for (int gestures = 0; find.lstName->count() < ManyHits && gestures < 2 * ManyHits; ++gestures) {
            const int listed = find.lstName->count();
            const int current = find.lstName->currentRow();
            makeEndGesture(moved, gesture);
            QVERIFY(rowsLaidOut(find.lstName));
            // The chosen row stays chosen while a page comes.
            QVERIFY(oneRowChosenEverywhere(find));
            if (!keys)
                QCOMPARE(find.lstName->currentRow(), current);
            if (gesture == EndGesture::EndKey)
                QCOMPARE(find.lstName->currentRow(), listed - 1);
        }
        QCOMPARE(columnsOf(find), columnsOf(window.allHits));

        // Enter opens the member of the current row.
        find.lstName->setFocus();
        QTest::keyClick(find.lstName, Qt::Key_Return);
        QCOMPARE(m_opened, QList<int>{window.allHits.at(find.lstName->currentRow()).id});

        // A new search starts again from its first page, at the top.
        QVERIFY(window.searchWithEnter());
        QCOMPARE(find.lstName->count(), 100);
        QCOMPARE(find.lstName->verticalScrollBar()->value(), 0);
    }

    void aFailedPageShowsTheBoxOnceAndKeepsTheRows()
    {
        ManyHitsWindow window;
        frmFind &find = *window.find;
        QVERIFY(QTest::qWaitForWindowActive(&find));
        QVERIFY(window.searchWithEnter());
        const QList<QStringList> firstPage = columnsOf(find);

        RecordingMessageService messages;
        // The file goes away after the first page.
        program().databasePath = window.directory.filePath(QStringLiteral("gone.mdb"));
        {
            frmFind failing(window.main);
            failing.txtKey->setText(ManyHitsKey);
            failing.search();
        }
        QCOMPARE(messages.count(), 1);
        const MessageRequest failedSearch = messages.last();
        messages.clear();

        for (int again = 0; again < 3; ++again) {
            QTest::keyClick(find.lstName, Qt::Key_Home);
            makeEndGesture(find.lstName, EndGesture::EndKey);
            makeEndGesture(find.lstName, EndGesture::BarToEnd);
        }
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.last().title, failedSearch.title);
        QCOMPARE(messages.last().text, failedSearch.text);
        QCOMPARE(messages.last().icon, failedSearch.icon);
        QCOMPARE(columnsOf(find), firstPage);
        QVERIFY(oneRowChosenEverywhere(find));

        // This search asks for nothing more; the next one does.
        program().databasePath = window.directory.databasePath();
        QTest::keyClick(find.lstName, Qt::Key_Home);
        makeEndGesture(find.lstName, EndGesture::EndKey);
        QCOMPARE(find.lstName->count(), 100);
        QVERIFY(window.searchWithEnter());
        makeEndGesture(find.lstName, EndGesture::EndKey);
        QCOMPARE(find.lstName->count(), 200);
        QCOMPARE(messages.count(), 1);
    }

    void windowOpensOffsetFromTheMainWindowsCorner()
    {
        FakeMainWindow main;
        main.widget.show();
        frmFind find(main, &main.widget);
        find.show();
        QVERIFY(QTest::qWaitForWindowExposed(&find));
        QCOMPARE(find.pos(), main.widget.frameGeometry().topLeft() + QPoint(33, 33));
    }

    void controlsShowTheirTextsAtTheirPlaces()
    {
        FakeMainWindow main;
        frmFind find(main, &main.widget);
        QCOMPARE(find.windowTitle(), QStringLiteral("ﾒﾝﾊﾞｰ検索画面"));
        QCOMPARE(find.findChild<QLabel *>(QStringLiteral("lblPrompt"))->text(),
                 QStringLiteral("検索ｷｰを入力してください。検索はあいまい検索で実行します"));
        QCOMPARE(find.findChild<QLabel *>(QStringLiteral("Label1"))->text(), QStringLiteral("検索ｷｰ："));
        QCOMPARE(find.cmdForm[0]->text(), QStringLiteral("検索"));
        QCOMPARE(find.cmdForm[1]->text(), QStringLiteral("閉じる"));
        QCOMPARE(find.findChild<QLabel *>(QStringLiteral("lblMemberInfo_0"))->text(), QStringLiteral("ｸﾞﾙｰﾌﾟ"));
        QCOMPARE(find.findChild<QLabel *>(QStringLiteral("lblMemberInfo_1"))->text(), QStringLiteral("名前"));
        QCOMPARE(find.findChild<QLabel *>(QStringLiteral("lblMemberInfo_2"))->text(), QStringLiteral("番号"));
        QCOMPARE(find.findChild<QLabel *>(QStringLiteral("lblMemo"))->text(), QStringLiteral("ﾒﾓ"));
        QCOMPARE(find.lstName->geometry(), twips::toPixels(2760, 1200, 2415, 2760));
    }

private:
    QList<int> m_opened;
    QStringList m_titles;
};

QTEST_MAIN(FindTest)
#include "test_frmFind.moc"
