// The memo window's name and number shown whole: a text that does not fit
// wraps onto further lines of its label, inside a word too, and the window
// grows by as much, up to the screen's height; past that the labels share
// the room and scroll. The texts are selected and copied as they are.
#include "tests/viewer/ViewerFixture.h"

#include "viewer/logic/MemoLabelLayout.h"
#include "viewer/windows/frmMemo.h"

#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include <memory>

using namespace phone;

namespace {

const QSize DesignedSize = QSize(394, 505); // 5910 x 7575 twips at 96 DPI

// Lines the label's text is laid out in, and whether every line stands
// within the label's width.
int linesOf(const WholeTextLabel &label, bool *withinWidth)
{
    int lines = 0;
    *withinWidth = true;
    const qreal width = label.document()->textWidth();
    for (QTextBlock block = label.document()->begin(); block.isValid(); block = block.next()) {
        const QTextLayout *layout = block.layout();
        for (int i = 0; i < layout->lineCount(); ++i) {
            ++lines;
            if (layout->lineAt(i).naturalTextWidth() > width)
                *withinWidth = false;
        }
    }
    return lines;
}

} // namespace

class MemoLabelsTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TestDirectory> directory;

    int memberOf(const QString &name, const QString &number)
    {
        return directory->addMember(memberWithMemo(0, name, number, QStringLiteral("メモ"), FixedNow));
    }

private slots:
    void initTestCase() { fixViewerWorld(); }
    void init()
    {
        directory = std::make_unique<TestDirectory>();
        program().databasePath = directory->databasePath();
    }
    void cleanup()
    {
        setViewerScreenForTesting(FixedScreen);
        directory.reset();
    }

    void labelsGrowToTheirWholeTextUpToTheRoomAndShareItPastThat_data()
    {
        QTest::addColumn<int>("neededName");
        QTest::addColumn<int>("neededNumber");
        QTest::addColumn<int>("room");
        QTest::addColumn<int>("name");
        QTest::addColumn<int>("number");
        // Designed heights 49 and 57.
        QTest::newRow("both fit") << 30 << 40 << 100 << 49 << 57;
        QTest::newRow("the name grows") << 149 << 40 << 300 << 149 << 57;
        QTest::newRow("both grow within the room") << 149 << 157 << 300 << 149 << 157;
        QTest::newRow("past the room, the short one gets its need") << 69 << 557 << 100 << 69 << 137;
        QTest::newRow("past the room, the name long") << 549 << 77 << 100 << 129 << 77;
        QTest::newRow("past the room, both long: half each") << 549 << 557 << 101 << 99 << 108;
        QTest::newRow("no room") << 549 << 557 << -20 << 49 << 57;
    }
    void labelsGrowToTheirWholeTextUpToTheRoomAndShareItPastThat()
    {
        QFETCH(int, neededName);
        QFETCH(int, neededNumber);
        QFETCH(int, room);
        QFETCH(int, name);
        QFETCH(int, number);
        const MemoLabelHeights heights = memoLabelHeights(49, neededName, 57, neededNumber, room);
        QCOMPARE(heights.name, name);
        QCOMPARE(heights.number, number);
        QCOMPARE(heights.growth(), name - 49 + number - 57);
    }

    void aTextThatDoesNotFitWrapsInsideWordsAndTheWindowGrows_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("number");
        QTest::addColumn<bool>("grows");
        QTest::newRow("short") << QStringLiteral("山田") << QStringLiteral("1234") << false;
        QTest::newRow("mail address") << QStringLiteral("山田") << QStringLiteral("mailto:taro@example.jp") << true;
        QTest::newRow("200-character name") << QString(200, u'名') << QStringLiteral("1234") << true;
        QTest::newRow("200 unbroken letters in both") << QString(200, u'w') << QString(200, u'0') << true;
    }
    void aTextThatDoesNotFitWrapsInsideWordsAndTheWindowGrows()
    {
        QFETCH(QString, name);
        QFETCH(QString, number);
        QFETCH(bool, grows);
        // Tall enough for both 200-character texts whole, 36 points large.
        const QRect tallScreen(0, 0, 1024, 4000);
        setViewerScreenForTesting(tallScreen);
        frmMemo memo;
        QCOMPARE(memo.size(), DesignedSize);
        const int id = memberOf(name, number);
        QCOMPARE(memo.SetMember(id), QStringLiteral(" %1").arg(id));
        memo.show();
        QVERIFY(QTest::qWaitForWindowExposed(&memo));
        QCOMPARE(memo.lblName->text(), name);
        QCOMPARE(memo.lblNumber->text(), number);
        const int growth = memo.height() - DesignedSize.height();
        QCOMPARE(growth > 0, grows);
        QCOMPARE(memo.width(), DesignedSize.width());
        // Each label holds its whole text, every line within its width, and
        // needs no scrolling.
        for (WholeTextLabel *label : {memo.lblName, memo.lblNumber}) {
            bool withinWidth = false;
            const int lines = linesOf(*label, &withinWidth);
            QVERIFY2(withinWidth, qPrintable(label->objectName()));
            QCOMPARE(label->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
            if (!grows)
                QCOMPARE(lines, 1);
            else if (label->text().size() > 100)
                QVERIFY(lines > 3);
        }
        // Each label grew by what its lines past the first take; the
        // controls below moved down by as much.
        QCOMPARE(memo.lblName->height(), 49 + memo.lblName->extraHeight(memo.lblName->width()));
        QCOMPARE(memo.lblNumber->height(), 57 + memo.lblNumber->extraHeight(memo.lblNumber->width()));
        QCOMPARE(memo.lblName->height() + memo.lblNumber->height() - 49 - 57, growth);
        QCOMPARE(memo.lblNumber->y(), memo.lblName->geometry().bottom() + 1 + 7);
        QCOMPARE(memo.txtMemo->y(), 168 + growth);
        QCOMPARE(memo.cmdForm[1]->geometry().bottom(), 456 + 33 - 1 + growth);
        // The window stays on the screen, its title bar too.
        const int titleBar = memo.style()->pixelMetric(QStyle::PM_TitleBarHeight);
        QVERIFY(memo.y() >= tallScreen.top());
        QVERIFY(memo.y() + titleBar + memo.height() <= tallScreen.bottom() + 1);
    }

    void pastTheScreensHeightTheWindowStopsThereAndTheLabelsScroll()
    {
        frmMemo memo;
        const int id = memberOf(QString(2000, u'名'), QString(2000, u'9'));
        QCOMPARE(memo.SetMember(id), QStringLiteral(" %1").arg(id));
        memo.show();
        QVERIFY(QTest::qWaitForWindowExposed(&memo));
        const int titleBar = memo.style()->pixelMetric(QStyle::PM_TitleBarHeight);
        QCOMPARE(memo.height() + titleBar, FixedScreen.height());
        QCOMPARE(memo.y(), FixedScreen.top());
        // Half the room each: both scroll, and the memo box keeps its size.
        const int room = FixedScreen.height() - titleBar - DesignedSize.height();
        QCOMPARE(memo.lblName->height(), 49 + room / 2);
        QCOMPARE(memo.lblNumber->height(), 57 + room - room / 2);
        for (WholeTextLabel *label : {memo.lblName, memo.lblNumber}) {
            QCOMPARE(label->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
            QTRY_VERIFY(label->verticalScrollBar()->isVisible());
            QVERIFY(label->verticalScrollBar()->maximum() > 0);
        }
        QCOMPARE(memo.txtMemo->height(), 273);
        QVERIFY(memo.cmdForm[2]->geometry().bottom() < memo.height());
    }

    void theNumberIsSelectedAndCopiedWithTheKeysAsItIsStored()
    {
        frmMemo memo;
        const QString number = QStringLiteral("mailto:taro@example.jp?subject=") + QString(120, u'x');
        const int id = memberOf(QStringLiteral("山田"), number);
        memo.SetMember(id);
        memo.show();
        QVERIFY(QTest::qWaitForWindowExposed(&memo));
        QApplication::clipboard()->clear();
        QTest::mouseClick(memo.lblNumber->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
        QTRY_COMPARE(QApplication::focusWidget(), memo.lblNumber);
        QTest::keyClick(memo.lblNumber, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(memo.lblNumber, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), number);
        // Nothing was typed into it, and Tab passes it by.
        QTest::keyClick(memo.lblNumber, Qt::Key_Z);
        QCOMPARE(memo.lblNumber->text(), number);
        QCOMPARE(memo.lblNumber->focusPolicy(), Qt::ClickFocus);
        QCOMPARE(memo.lblName->focusPolicy(), Qt::ClickFocus);
    }
};

QTEST_MAIN(MemoLabelsTest)
#include "test_memo_labels.moc"
