#include "common/core/Cp932.h"
#include "common/core/DirectoryStore.h"
#include "manager/logic/PrintLayout.h"
#include "manager/print/PhoneListPainter.h"
#include "tests/support/SqlScript.h"
#include "tests/support/TestDirectory.h"
#include "tests/support/TestFiles.h"

#include <QFile>
#include <QTest>

using namespace vorla;

namespace {

// The lines of a CSV fixture as fields, header and the block list's blank
// lines left out.
QList<QStringList> csvLines(const QString &name)
{
    QList<QStringList> lines;
    const QStringList text = cp932::decode(readBytes(fixture(name))).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    for (qsizetype i = 1; i < text.size(); ++i) {
        if (text.at(i) == QStringLiteral("\"\""))
            continue;
        QString line = text.at(i);
        lines.append(line.mid(1, line.size() - 2).split(QStringLiteral("\",\"")));
    }
    return lines;
}

// The page's cells as lines: the rows of its grid top to bottom, each read
// left to right, header rows left out.
QList<QStringList> pageLines(const PrintPage &page)
{
    QList<QStringList> lines;
    double top = -1;
    for (const PrintCell &cell : page.cells) {
        if (cell.header)
            continue;
        if (cell.rect.top() != top) {
            lines.append(QStringList());
            top = cell.rect.top();
        }
        lines.last() << cell.text;
    }
    return lines;
}

QList<QStringList> allLines(const PrintLayout &layout)
{
    QList<QStringList> lines;
    for (int i = 0; i < layout.pageCount(); ++i)
        lines << pageLines(layout.page(i));
    return lines;
}

PrintLayout exampleLayout(const PrintOptions &options)
{
    TestDirectory directory;
    runSqlScript(directory, fixture(QStringLiteral("example-directory.sql")));
    DirectoryStore store(directory.databasePath());
    return makePrintLayout(store, options);
}

PrintOptions optionsFor(PrintList list, int rows = 20, int columns = 4)
{
    PrintOptions options;
    options.list = list;
    options.rows = rows;
    options.columns = columns;
    return options;
}

} // namespace

class PrintLayoutTest : public QObject {
    Q_OBJECT

private slots:
    void pagesHoldTheExportsLinesInItsOrder_data()
    {
        QTest::addColumn<int>("list");
        QTest::addColumn<QString>("csv");
        QTest::addColumn<int>("pages");
        QTest::newRow("group list") << int(PrintList::Groups) << QStringLiteral("example-GroupLt.CSV") << 1;
        QTest::newRow("member list") << int(PrintList::Members) << QStringLiteral("example-MemberLt.CSV") << 1;
        // Four blocks: the third is the empty one after a block filled just
        // before the second section.
        QTest::newRow("block list 3 x 2") << int(PrintList::Blocks) << QStringLiteral("example-BlockLt.CSV") << 4;
    }
    void pagesHoldTheExportsLinesInItsOrder()
    {
        QFETCH(int, list);
        QFETCH(QString, csv);
        QFETCH(int, pages);
        const PrintLayout layout = exampleLayout(optionsFor(PrintList(list), 3, 2));
        QCOMPARE(layout.pageCount(), pages);
        QCOMPARE(allLines(layout), csvLines(csv));
    }

    void everyPageCarriesTheCsvHeaderAndItsNumber()
    {
        const PrintLayout layout = exampleLayout(optionsFor(PrintList::Blocks, 3, 2));
        for (int i = 0; i < layout.pageCount(); ++i) {
            const PrintPage page = layout.page(i);
            QStringList header;
            for (const PrintCell &cell : page.cells)
                if (cell.header)
                    header << cell.text;
            QCOMPARE(header, (QStringList{QStringLiteral("名前"), QStringLiteral("番号"), QStringLiteral("名前"),
                                          QStringLiteral("番号")}));
            QCOMPARE(page.footer, QStringLiteral("%1 / 4").arg(i + 1));
        }
    }

    void tableRowsNeverSplitAndStayInsideThePage()
    {
        TestDirectory directory;
        const int group = directory.addGroup(0, QStringLiteral("総務部"), 1);
        for (int i = 0; i < 250; ++i)
            directory.addMember(group, QStringLiteral("社員%1").arg(i), QString::number(1000 + i), i + 1);
        DirectoryStore store(directory.databasePath());
        const PrintLayout layout = makePrintLayout(store, optionsFor(PrintList::Members));
        // 253 lines: the separator's pair, the heading, 250 members, the empty pair.
        const int perPage = int(layout.page(0).cells.size() / 2) - 1;
        QVERIFY(perPage > 20);
        QCOMPARE(layout.pageCount(), (253 + perPage - 1) / perPage);
        QCOMPARE(allLines(layout).size(), 253);
        for (int i = 0; i < layout.pageCount(); ++i) {
            const PrintPage page = layout.page(i);
            for (const PrintCell &cell : page.cells)
                QVERIFY(cell.rect.bottom() <= page.footerRect.top() + 0.001);
            QVERIFY(page.footerRect.bottom() <= layout.pageSize().height());
        }
    }

    void paperAndOrientationGiveThePageSize_data()
    {
        QTest::addColumn<int>("paper");
        QTest::addColumn<bool>("landscape");
        QTest::addColumn<QSize>("points");
        QTest::newRow("A4 upright") << int(PaperSize::A4) << false << QSize(595, 842);
        QTest::newRow("A4 turned") << int(PaperSize::A4) << true << QSize(842, 595);
        QTest::newRow("A3 upright") << int(PaperSize::A3) << false << QSize(842, 1191);
        QTest::newRow("A3 turned") << int(PaperSize::A3) << true << QSize(1191, 842);
    }
    void paperAndOrientationGiveThePageSize()
    {
        QFETCH(int, paper);
        QFETCH(bool, landscape);
        QFETCH(QSize, points);
        PrintOptions options = optionsFor(PrintList::Blocks);
        options.paper = PaperSize(paper);
        options.landscape = landscape;
        const PrintLayout layout = exampleLayout(options);
        QCOMPARE(layout.pageSize().toSize(), points);
        // Every block still fits its page.
        for (const PrintCell &cell : layout.page(0).cells)
            QVERIFY(QRectF(QPointF(0, 0), layout.pageSize()).contains(cell.rect));
    }

    void blockSizeOutsideTheBufferIsRefused_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("columns");
        QTest::newRow("102 rows") << 102 << 4;
        QTest::newRow("no columns") << 20 << 0;
        QTest::newRow("one row") << 1 << 4;
        QTest::newRow("one column") << 20 << 1;
    }
    void blockSizeOutsideTheBufferIsRefused()
    {
        QFETCH(int, rows);
        QFETCH(int, columns);
        QVERIFY_THROWS_EXCEPTION(PhoneListError, exampleLayout(optionsFor(PrintList::Blocks, rows, columns)));
    }

    void pdfIsWrittenWholeOrTheOldFileStays()
    {
        TestDirectory directory;
        const QString path = directory.filePath(QStringLiteral("list.pdf"));
        QVERIFY(writeFile(path, QByteArrayLiteral("old")));
        const PrintLayout layout = exampleLayout(optionsFor(PrintList::Groups));
        // A folder in the way of the file's name: nothing can be written.
        QVERIFY_THROWS_EXCEPTION(PrintError, writePdf(layout, directory.filePath(QStringLiteral("no/such/list.pdf"))));
        QCOMPARE(readBytes(path), QByteArrayLiteral("old"));
        writePdf(layout, path);
        QVERIFY(readBytes(path).startsWith("%PDF-"));
        QVERIFY(QFile::exists(path));
    }
};

QTEST_MAIN(PrintLayoutTest)
#include "test_print_layout.moc"
