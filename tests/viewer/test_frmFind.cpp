// The viewer's search window on a key found in more names than a page:
// the hits listed a page at a time as their end comes into view.
#include "common/core/DirectoryStore.h"
#include "common/core/MemberSearchPages.h"
#include "common/core/Program.h"
#include "tests/support/Controls.h"
#include "tests/support/ManyHits.h"
#include "tests/support/RecordingMessageService.h"
#include "tests/viewer/ViewerFixture.h"
#include "viewer/logic/ViewerSearch.h"
#include "viewer/windows/ViewerTexts.h"
#include "viewer/windows/frmFind.h"
#include "viewer/windows/frmMemo.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

#include <memory>

using namespace phone;

Q_DECLARE_METATYPE(EndGesture)

namespace {

// The columns of the hits as the window lists them: group, ID, name,
// number, memo mark.
QList<QStringList> columnsOf(const QList<MemberSearchHit> &hits)
{
    QList<QStringList> columns(5);
    for (const MemberSearchHit &hit : hits) {
        columns[0] << hit.groupName;
        columns[1] << QString::number(hit.id);
        columns[2] << hit.name;
        columns[3] << hit.phoneNumber;
        columns[4] << (hit.hasMemo() ? texts::find::MemoMark : QString());
    }
    return columns;
}

QList<QStringList> columnsOf(const frmFind &find)
{
    QList<QStringList> columns;
    for (int index = 1; index <= 5; ++index)
        columns << rowTexts(find.lstControl.at(index));
    return columns;
}

// The row selected in every list: the names' current row, alone.
bool oneRowSelectedEverywhere(const frmFind &find)
{
    const int row = find.lstControl[3]->currentRow();
    for (int index = 1; index <= 5; ++index) {
        const QListWidget *list = find.lstControl.at(index);
        if (list->currentRow() != row || list->selectedItems().size() != 1 || !list->item(row)->isSelected())
            return false;
    }
    return true;
}

} // namespace

class ViewerFindPagesTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TestDirectory> directory;
    QList<MemberSearchHit> allHits;

    // A shown window that has searched the key with Enter, as the user does.
    void searchWithEnter(frmFind &find) const
    {
        find.txtKey->setFocus();
        find.txtKey->setText(ManyHitsKey);
        QTest::keyClick(find.txtKey, Qt::Key_Return);
        QVERIFY(rowsLaidOut(find.lstControl[3]));
    }

    void showActive(frmFind &find) const
    {
        find.show();
        find.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&find));
    }

private Q_SLOTS:
    void initTestCase() { fixViewerWorld(); }

    void init()
    {
        directory = std::make_unique<TestDirectory>();
        program().databasePath = directory->databasePath();
        addManyHits(*directory);
        DirectoryStore store(directory->databasePath(), DirectoryStore::Access::ReadOnly);
        allHits = searchMembersForViewer(store, ManyHitsKey);
        QCOMPARE(allHits.size(), ManyHits);
    }

    void cleanup()
    {
        frmMemo::setTestDriver({});
        directory.reset();
    }

    void theEndComingIntoViewListsTheNextPage_data()
    {
        QTest::addColumn<EndGesture>("gesture");
        QTest::addColumn<int>("list");
        QTest::newRow("names' bar to its end") << EndGesture::BarToEnd << 3;
        QTest::newRow("memo marks' bar to its end") << EndGesture::BarToEnd << 5;
        QTest::newRow("wheel over the numbers") << EndGesture::WheelDown << 4;
        QTest::newRow("End in the names") << EndGesture::EndKey << 3;
        QTest::newRow("End in the groups") << EndGesture::EndKey << 1;
        QTest::newRow("PageDown in the names") << EndGesture::PageDownKey << 3;
    }
    void theEndComingIntoViewListsTheNextPage()
    {
        QFETCH(EndGesture, gesture);
        QFETCH(int, list);
        frmFind find(nullptr);
        showActive(find);
        searchWithEnter(find);
        QListWidget *names = find.lstControl[3];
        // One page: a hundred hits.
        QCOMPARE(names->count(), 100);
        QCOMPARE(columnsOf(find), columnsOf(allHits.mid(0, 100)));
        QCOMPARE(find.focusWidget(), names);
        QCOMPARE(names->currentRow(), 0);

        const bool keys = gesture == EndGesture::EndKey || gesture == EndGesture::PageDownKey;
        for (int gestures = 0; names->count() < ManyHits && gestures < 2 * ManyHits; ++gestures) {
            const int listed = names->count();
            const int current = names->currentRow();
            makeEndGesture(find.lstControl.at(list), gesture);
            QVERIFY(rowsLaidOut(names));
            // The chosen row stays chosen while a page comes.
            QVERIFY(oneRowSelectedEverywhere(find));
            if (!keys)
                QCOMPARE(names->currentRow(), current);
            if (gesture == EndGesture::EndKey)
                QCOMPARE(names->currentRow(), listed - 1);
        }
        QCOMPARE(columnsOf(find), columnsOf(allHits));

        // Enter opens the member of the current row.
        QString opened;
        frmMemo::setTestDriver([&](frmMemo &memo) { opened = memo.lblName->text(); });
        QTest::keyClick(names, Qt::Key_Return);
        QCOMPARE(opened, allHits.at(names->currentRow()).name);

        // A new search starts again from its first page, at the top.
        searchWithEnter(find);
        QCOMPARE(names->count(), 100);
        QCOMPARE(names->verticalScrollBar()->value(), 0);
    }

    void aFailedPageShowsTheBoxOnceAndKeepsTheRows()
    {
        frmFind find(nullptr);
        showActive(find);
        searchWithEnter(find);
        const QList<QStringList> firstPage = columnsOf(find);
        QListWidget *names = find.lstControl[3];

        RecordingMessageService messages;
        // The file goes away after the first page.
        const QString gone = directory->filePath(QStringLiteral("gone.mdb"));
        program().databasePath = gone;
        {
            frmFind failing(nullptr);
            failing.txtKey->setText(ManyHitsKey);
            failing.search();
        }
        QCOMPARE(messages.count(), 1);
        const MessageRequest failedSearch = messages.last();
        messages.clear();

        for (int again = 0; again < 3; ++again) {
            QTest::keyClick(names, Qt::Key_Home);
            makeEndGesture(names, EndGesture::EndKey);
            makeEndGesture(names, EndGesture::BarToEnd);
        }
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.last().title, failedSearch.title);
        QCOMPARE(messages.last().text, failedSearch.text);
        QCOMPARE(messages.last().icon, failedSearch.icon);
        QCOMPARE(columnsOf(find), firstPage);
        QVERIFY(oneRowSelectedEverywhere(find));

        // This search asks for nothing more; the next one does.
        program().databasePath = directory->databasePath();
        QTest::keyClick(names, Qt::Key_Home);
        makeEndGesture(names, EndGesture::EndKey);
        QCOMPARE(names->count(), 100);
        searchWithEnter(find);
        makeEndGesture(names, EndGesture::EndKey);
        QCOMPARE(names->count(), 200);
        QCOMPARE(messages.count(), 1);
    }
};

QTEST_MAIN(ViewerFindPagesTest)
#include "test_frmFind.moc"
