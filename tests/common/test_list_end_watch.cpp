// When a list asks for more rows: its end coming into view, by its bar or
// by its current row.
#include "common/ui/ListEndWatch.h"

#include <QListWidget>
#include <QScrollBar>
#include <QTest>

namespace {

enum class Move { Bar, CurrentRow };

constexpr int Rows = 100;

void fill(QListWidget &list, int rows)
{
    const int from = list.count();
    for (int row = from; row < from + rows; ++row)
        list.addItem(QStringLiteral("row %1").arg(row));
}

} // namespace

Q_DECLARE_METATYPE(Move)

class ListEndWatchTest : public QObject {
    Q_OBJECT

private slots:
    void theEndInViewAsksForMore_data()
    {
        QTest::addColumn<Move>("move");
        // For the bar, from one visible page before its end; for the
        // current row, from the last row.
        QTest::addColumn<int>("offset");
        QTest::addColumn<int>("asked");
        QTest::newRow("bar at its end") << Move::Bar << 1 << 1;
        QTest::newRow("bar a page from its end") << Move::Bar << 0 << 1;
        QTest::newRow("bar a row before that") << Move::Bar << -1 << 0;
        QTest::newRow("last row current") << Move::CurrentRow << 0 << 1;
        QTest::newRow("row before it current") << Move::CurrentRow << -1 << 0;
    }
    void theEndInViewAsksForMore()
    {
        QFETCH(Move, move);
        QFETCH(int, offset);
        QFETCH(int, asked);
        QListWidget list;
        list.setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
        fill(list, Rows);
        int asks = 0;
        new ListEndWatch(&list, [&] { ++asks; });
        QScrollBar *bar = list.verticalScrollBar();
        if (move == Move::Bar) {
            list.resize(200, 200);
            list.show();
            QVERIFY(QTest::qWaitForWindowExposed(&list));
            QTRY_VERIFY(bar->maximum() > bar->pageStep());
            const int end = bar->maximum() - bar->pageStep();
            bar->setValue(offset > 0 ? bar->maximum() : end + offset);
        } else {
            // Not shown: its bar never moves.
            list.setCurrentRow(Rows - 1 + offset);
        }
        QCOMPARE(asks, asked);
    }

    void rowsAppendedWhileAskingAskNoMore()
    {
        QListWidget list;
        int asks = 0;
        fill(list, Rows);
        new ListEndWatch(&list, [&] {
            ++asks;
            fill(list, Rows);
            list.setCurrentRow(list.count() - 1);
        });
        list.setCurrentRow(Rows - 1);
        QCOMPARE(asks, 1);
        QCOMPARE(list.count(), 2 * Rows);
        // Once the call is over, the end asks again.
        list.setCurrentRow(list.count() - 1 - Rows);
        list.setCurrentRow(list.count() - 1);
        QCOMPARE(asks, 2);
    }
};

QTEST_MAIN(ListEndWatchTest)
#include "test_list_end_watch.moc"
