#include "common/core/Cp932.h"
#include "tests/support/ProcessRun.h"
#include "tests/support/SqlScript.h"
#include "tests/support/TestDirectory.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QRectF>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QTest>

#include <algorithm>
#include <cmath>

namespace {

ProcessRun runKobaru(const QStringList &arguments)
{
    return runProcess(QStringLiteral(KOBARU_EXECUTABLE), arguments);
}

// The PDF's text as poppler lays it out, page by page.
QString pdfText(const QString &pdf)
{
    const ProcessRun run = runProcess(QStringLiteral("pdftotext"),
                                      {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    return run.exitCode == 0 ? QString::fromUtf8(run.out) : QString();
}

QString pdfInfo(const QString &pdf, const QString &field)
{
    const ProcessRun run = runProcess(QStringLiteral("pdfinfo"), {pdf});
    const QRegularExpression line(QStringLiteral("^%1:\\s*(.*)$").arg(field), QRegularExpression::MultilineOption);
    return line.match(QString::fromUtf8(run.out)).captured(1).trimmed();
}

// Every non-empty field of the CSV fixture (header and "----" marks
// included), in the file's order.
QStringList csvFields(const QString &name)
{
    QStringList fields;
    const QStringList lines = cp932::decode(readBytes(fixture(name))).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    for (const QString &line : lines)
        for (QString field : line.split(QLatin1Char(','))) {
            field = field.mid(1, field.size() - 2);
            if (!field.isEmpty())
                fields << field;
        }
    return fields;
}

// Whether the texts stand in the text in this order; names the first that
// does not.
QString firstOutOfOrder(const QString &text, const QStringList &texts)
{
    qsizetype from = 0;
    for (const QString &wanted : texts) {
        const qsizetype at = text.indexOf(wanted, from);
        if (at < 0)
            return wanted;
        from = at + wanted.size();
    }
    return QString();
}

struct PdfWord {
    QString text;
    QRectF box;
};

// The first page's words with their boxes in points, as poppler reads them.
QList<PdfWord> pdfWords(const QString &pdf)
{
    const ProcessRun run = runProcess(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-l"),
                                                                    QStringLiteral("1"), pdf, QStringLiteral("-")});
    static const QRegularExpression word(QStringLiteral(
        "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>"));
    QList<PdfWord> words;
    for (auto match = word.globalMatch(QString::fromUtf8(run.out)); match.hasNext();) {
        const QRegularExpressionMatch found = match.next();
        words.append({found.captured(5), QRectF(QPointF(found.captured(1).toDouble(), found.captured(2).toDouble()),
                                                QPointF(found.captured(3).toDouble(), found.captured(4).toDouble()))});
    }
    return words;
}

struct Example {
    Example() { runSqlScript(directory, fixture(QStringLiteral("example-directory.sql"))); }
    QString pdf() const { return directory.filePath(QStringLiteral("list.pdf")); }
    ProcessRun print(const QStringList &options) const
    {
        return runKobaru(QStringList{QStringLiteral("print"), directory.databasePath(), QStringLiteral("--pdf"), pdf()}
                         + options);
    }
    TestDirectory directory;
};

} // namespace

class KobaruPrintTest : public QObject {
    Q_OBJECT

private slots:
    void pdfHoldsEveryFieldOfTheCsvInItsOrder_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("csv");
        QTest::addColumn<QString>("pages");
        QTest::newRow("groups") << QStringList{QStringLiteral("--list"), QStringLiteral("groups")}
                                << QStringLiteral("example-GroupLt.CSV") << QStringLiteral("1");
        QTest::newRow("members") << QStringList{QStringLiteral("--list"), QStringLiteral("members")}
                                 << QStringLiteral("example-MemberLt.CSV") << QStringLiteral("1");
        // One page a block, the empty block after the full one included.
        QTest::newRow("blocks 3 x 2") << QStringList{QStringLiteral("--rows"), QStringLiteral("3"),
                                                     QStringLiteral("--cols"), QStringLiteral("2")}
                                      << QStringLiteral("example-BlockLt.CSV") << QStringLiteral("4");
    }
    void pdfHoldsEveryFieldOfTheCsvInItsOrder()
    {
        QFETCH(QStringList, options);
        QFETCH(QString, csv);
        QFETCH(QString, pages);
        const Example example;
        const ProcessRun run = example.print(options);
        QVERIFY2(run.exitCode == 0, run.err.constData());
        QCOMPARE(pdfInfo(example.pdf(), QStringLiteral("Pages")), pages);
        const QString text = pdfText(example.pdf());
        QStringList fields = csvFields(csv);
        if (csv.startsWith(QStringLiteral("example-BlockLt"))) {
            // The header line heads every page, not only the first.
            fields.erase(fields.begin(), fields.begin() + 4);
        }
        QCOMPARE(firstOutOfOrder(text, fields), QString());
        QVERIFY(text.contains(QStringLiteral("1 / %1").arg(pages)));
    }

    void paperAndOrientationSetThePageSize_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("size");
        QTest::newRow("A4 by default") << QStringList{} << QStringLiteral("595 x 842 pts (A4)");
        QTest::newRow("A3 turned") << QStringList{QStringLiteral("--paper"), QStringLiteral("A3"),
                                                  QStringLiteral("--landscape")}
                                   << QStringLiteral("1191 x 842 pts (A3)");
    }
    void paperAndOrientationSetThePageSize()
    {
        QFETCH(QStringList, options);
        QFETCH(QString, size);
        const Example example;
        QCOMPARE(example.print(options).exitCode, 0);
        QCOMPARE(pdfInfo(example.pdf(), QStringLiteral("Page size")), size);
    }

    void codePageSignsPrintAndMissingGlyphsDoNotStopThePrint()
    {
        TestDirectory directory;
        const int group = directory.addGroup(0, QStringLiteral("①受付"), 1);
        directory.addMember(group, QStringLiteral("内線～窓口"), QStringLiteral("100～199"), 1);
        // A private-use character and a tile no installed font has a glyph for.
        directory.addMember(group, QStringLiteral("欠字\uE000\U0001FA90"), QStringLiteral("300"), 2);
        const QString pdf = directory.filePath(QStringLiteral("list.pdf"));
        const ProcessRun run = runKobaru(
            {QStringLiteral("print"), directory.databasePath(), QStringLiteral("--pdf"), pdf});
        QVERIFY2(run.exitCode == 0, run.err.constData());
        QCOMPARE(pdfInfo(pdf, QStringLiteral("Pages")), QStringLiteral("1"));
        const QString text = pdfText(pdf);
        // The IPA font's wave dash extracts as U+301C.
        QCOMPARE(firstOutOfOrder(text, {QStringLiteral("①受付"), QStringLiteral("内線〜窓口"),
                                        QStringLiteral("100〜199"), QStringLiteral("欠字"), QStringLiteral("300")}),
                 QString());
    }

    void badOptionsAndFailuresWriteNoFile_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<bool>("missingDatabase");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("missing database") << QStringList{} << true << 1;
        QTest::newRow("unknown list") << QStringList{QStringLiteral("--list"), QStringLiteral("people")} << false << 2;
        QTest::newRow("unknown paper") << QStringList{QStringLiteral("--paper"), QStringLiteral("B5")} << false << 2;
        QTest::newRow("102 rows") << QStringList{QStringLiteral("--rows"), QStringLiteral("102")} << false << 2;
        QTest::newRow("1 row") << QStringList{QStringLiteral("--rows"), QStringLiteral("1")} << false << 2;
    }
    void badOptionsAndFailuresWriteNoFile()
    {
        QFETCH(QStringList, options);
        QFETCH(bool, missingDatabase);
        QFETCH(int, exitCode);
        const Example example;
        const QString database = missingDatabase ? example.directory.filePath(QStringLiteral("gone.mdb"))
                                                 : example.directory.databasePath();
        const ProcessRun run = runKobaru(
            QStringList{QStringLiteral("print"), database, QStringLiteral("--pdf"), example.pdf()} + options);
        QCOMPARE(run.exitCode, exitCode);
        QVERIFY(!run.err.isEmpty());
        QVERIFY(!QFile::exists(example.pdf()));
    }

    void outputsNamingTheDatabaseAreRefused_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("suffix");
        QTest::newRow("print over the database") << QStringLiteral("print") << QStringLiteral("--pdf") << QString();
        QTest::newRow("vCard over its journal")
            << QStringLiteral("export") << QStringLiteral("--vcard") << QStringLiteral("-journal");
    }
    void outputsNamingTheDatabaseAreRefused()
    {
        QFETCH(QString, command);
        QFETCH(QString, option);
        QFETCH(QString, suffix);
        const Example example;
        const QString database = example.directory.databasePath();
        const QByteArray before = readBytes(database);
        const ProcessRun run = runKobaru({command, database, option, database + suffix});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains("nothing was written"), run.err.constData());
        QCOMPARE(readBytes(database), before);
        QVERIFY(!QFile::exists(database + QStringLiteral("-journal")));
    }

    void aLongNumberWrapsInItsCellAtALegibleSizeAndThePdfNamesItsList()
    {
        QTemporaryDir folder;
        const QString demo = QDir(folder.path()).filePath(QStringLiteral("demo.mdb"));
        const QString pdf = QDir(folder.path()).filePath(QStringLiteral("list.pdf"));
        QCOMPARE(runKobaru({QStringLiteral("demo"), demo}).exitCode, 0);
        const ProcessRun run = runKobaru({QStringLiteral("print"), demo, QStringLiteral("--pdf"), pdf});
        QVERIFY2(run.exitCode == 0, run.err.constData());
        QCOMPARE(pdfInfo(pdf, QStringLiteral("Title")), QStringLiteral("ﾌﾞﾛｯｸﾘｽﾄ - demo.mdb"));
        const QList<PdfWord> words = pdfWords(pdf);
        const auto first = std::find_if(words.begin(), words.end(), [](const PdfWord &word) {
            return word.text.startsWith(QStringLiteral("http://intranet."));
        });
        QVERIFY(first != words.end());
        // The rest of the address stands on the next line of the same cell.
        const auto second = std::find_if(words.begin(), words.end(), [&](const PdfWord &word) {
            return std::abs(word.box.left() - first->box.left()) < 0.5 && word.box.top() > first->box.top()
                   && word.box.top() < first->box.bottom() + first->box.height() / 2;
        });
        QVERIFY(second != words.end());
        QCOMPARE(first->text + second->text, QStringLiteral("http://intranet.kobaru.example.co.jp/"));
        // The footer is set at 9 pt in the same font: the cell's text is at
        // least 7 pt.
        const auto footer = std::max_element(words.begin(), words.end(), [](const PdfWord &a, const PdfWord &b) {
            return (a.text == QStringLiteral("1") ? a.box.top() : -1)
                   < (b.text == QStringLiteral("1") ? b.box.top() : -1);
        });
        QVERIFY(footer != words.end() && footer->text == QStringLiteral("1"));
        for (const PdfWord &line : {*first, *second})
            QVERIFY2(9 * line.box.height() / footer->box.height() >= 7 - 0.01,
                     qPrintable(QString::number(9 * line.box.height() / footer->box.height())));
    }

    void aTextPastTwoLinesEndsInAnEllipsis()
    {
        TestDirectory directory;
        const int group = directory.addGroup(0, QStringLiteral("総務部"), 1);
        QString name;
        for (int i = 0; name.size() < 300; ++i)
            name += QStringLiteral("名%1").arg(i % 10);
        directory.addMember(group, name, QStringLiteral("1001"), 1);
        const QString pdf = directory.filePath(QStringLiteral("list.pdf"));
        const ProcessRun run = runKobaru({QStringLiteral("print"), directory.databasePath(), QStringLiteral("--pdf"),
                                          pdf, QStringLiteral("--list"), QStringLiteral("members")});
        QVERIFY2(run.exitCode == 0, run.err.constData());
        QList<PdfWord> lines;
        for (const PdfWord &word : pdfWords(pdf))
            if (word.text.startsWith(QStringLiteral("名0")))
                lines << word;
        // Two lines of the name's cell: the first begins the name, the second
        // goes on where it stopped and ends in the ellipsis.
        QCOMPARE(lines.size(), 2);
        QVERIFY(name.startsWith(lines.at(0).text + lines.at(1).text.chopped(1)));
        QVERIFY(lines.at(1).box.top() >= lines.at(0).box.bottom());
        QVERIFY(lines.at(1).text.endsWith(QStringLiteral("\u2026")));
        QVERIFY(lines.at(0).text.size() > 20);
    }

    void missingPdfOptionIsABadArgument()
    {
        const Example example;
        const ProcessRun run = runKobaru({QStringLiteral("print"), example.directory.databasePath()});
        QCOMPARE(run.exitCode, 2);
        QVERIFY(QString::fromUtf8(run.err).contains(QStringLiteral("--pdf")));
    }

    void vcardExportGoesOnItsOwnAndImportAddsTheCards()
    {
        const Example example;
        const QString vcf = example.directory.filePath(QStringLiteral("out.vcf"));
        ProcessRun run = runKobaru({QStringLiteral("export"), example.directory.databasePath(),
                                    QStringLiteral("--vcard"), vcf, QStringLiteral("--group"),
                                    example.directory.filePath(QStringLiteral("g.csv"))});
        QCOMPARE(run.exitCode, 2);
        QVERIFY(!QFile::exists(vcf));
        run = runKobaru({QStringLiteral("export"), example.directory.databasePath(), QStringLiteral("--vcard"), vcf});
        QVERIFY2(run.exitCode == 0, run.err.constData());
        // Six members less the spacer, and the two groups with a number.
        QCOMPARE(readBytes(vcf).count("BEGIN:VCARD\r\n"), 5 + 3);

        TestDirectory target;
        run = runKobaru({QStringLiteral("import"), target.databasePath(), QStringLiteral("--vcard"), vcf,
                         QStringLiteral("--group"), QStringLiteral("0")});
        QVERIFY2(run.exitCode == 0, run.err.constData());
        QCOMPARE(run.out, QByteArray("added 5 members\n"));
        QCOMPARE(target.queryValue(QStringLiteral("SELECT COUNT(*) FROM tblMember WHERE ParentID = 0")).toInt(), 5);
    }

    void vcardVersionChoosesTheCards_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QByteArray>("version");
        QTest::newRow("4.0 unless given") << QStringList{} << QByteArray("VERSION:4.0\r\n");
        QTest::newRow("3.0") << QStringList{QStringLiteral("--vcard-version"), QStringLiteral("3.0")}
                             << QByteArray("VERSION:3.0\r\n");
    }
    void vcardVersionChoosesTheCards()
    {
        QFETCH(QStringList, options);
        QFETCH(QByteArray, version);
        const Example example;
        const QString vcf = example.directory.filePath(QStringLiteral("out.vcf"));
        const ProcessRun run = runKobaru(
            QStringList{QStringLiteral("export"), example.directory.databasePath(), QStringLiteral("--vcard"), vcf}
            + options);
        QVERIFY2(run.exitCode == 0, run.err.constData());
        const QByteArray cards = readBytes(vcf);
        QCOMPARE(cards.count(version), cards.count("BEGIN:VCARD\r\n"));
        QCOMPARE(cards.count("BEGIN:VCARD\r\n"), 5 + 3);
    }

    void dashSendsOneOutputToStandardOutput_data()
    {
        // STREAM is "-" in one run and a file in the other.
        QTest::addColumn<QStringList>("arguments");
        const QString stream = QStringLiteral("STREAM");
        QTest::newRow("vCard") << QStringList{QStringLiteral("export"), QStringLiteral("--vcard"), stream};
        QTest::newRow("group list") << QStringList{QStringLiteral("export"), QStringLiteral("--group"), stream,
                                                   QStringLiteral("--member"), QStringLiteral("m.csv")};
        QTest::newRow("block list") << QStringList{QStringLiteral("export"),
                                                   QStringLiteral("--group"),
                                                   QStringLiteral("g.csv"),
                                                   QStringLiteral("--member"),
                                                   QStringLiteral("m.csv"),
                                                   QStringLiteral("--block"),
                                                   stream,
                                                   QStringLiteral("--rows"),
                                                   QStringLiteral("3"),
                                                   QStringLiteral("--cols"),
                                                   QStringLiteral("2")};
        QTest::newRow("printed pages") << QStringList{QStringLiteral("print"), QStringLiteral("--pdf"), stream,
                                                      QStringLiteral("--list"), QStringLiteral("members")};
    }
    void dashSendsOneOutputToStandardOutput()
    {
        QFETCH(QStringList, arguments);
        const Example example;
        const QDir folder(example.directory.folder());
        QStringList streamed = arguments;
        streamed.replaceInStrings(QStringLiteral("STREAM"), QStringLiteral("-"));
        QStringList named = arguments;
        named.replaceInStrings(QStringLiteral("STREAM"), QStringLiteral("named.out"));
        // Without XDG_RUNTIME_DIR, so that Qt's start-up notes would show.
        const ProcessRun out = runProcessWith(QStringLiteral(KOBARU_EXECUTABLE),
                                              streamed << example.directory.databasePath(), {},
                                              {QStringLiteral("XDG_RUNTIME_DIR")}, folder.path());
        QVERIFY2(out.exitCode == 0, out.err.constData());
        QCOMPARE(out.err, QByteArray());
        QVERIFY(!folder.exists(QStringLiteral("-")));
        const ProcessRun file = runProcess(QStringLiteral(KOBARU_EXECUTABLE), named << example.directory.databasePath(),
                                           folder.path());
        QVERIFY2(file.exitCode == 0, file.err.constData());
        QCOMPARE(file.out, QByteArray());
        const QString namedPath = folder.filePath(QStringLiteral("named.out"));
        if (arguments.first() == QStringLiteral("print")) {
            // The pages alike; the PDF's creation time differs.
            QVERIFY(out.out.startsWith("%PDF-"));
            const QString streamedPdf = folder.filePath(QStringLiteral("streamed.pdf"));
            QVERIFY(writeFile(streamedPdf, out.out));
            QVERIFY(!pdfText(namedPath).isEmpty());
            QCOMPARE(pdfText(streamedPdf), pdfText(namedPath));
        } else {
            QVERIFY(!out.out.isEmpty());
            QCOMPARE(out.out, readBytes(namedPath));
        }
    }

    void dashReadsTheCardsFromStandardInput()
    {
        const Example example;
        const ProcessRun cards = runKobaru({QStringLiteral("export"), example.directory.databasePath(),
                                            QStringLiteral("--vcard"), QStringLiteral("-")});
        QVERIFY2(cards.exitCode == 0, cards.err.constData());
        TestDirectory target;
        const ProcessRun run = runProcessWith(QStringLiteral(KOBARU_EXECUTABLE),
                                              {QStringLiteral("import"), QStringLiteral("--vcard"), QStringLiteral("-"),
                                               target.databasePath(), QStringLiteral("--group"), QStringLiteral("0")},
                                              cards.out);
        QVERIFY2(run.exitCode == 0, run.err.constData());
        QCOMPARE(run.out, QByteArray("added 5 members\n"));
        QCOMPARE(target.queryValue(QStringLiteral("SELECT COUNT(*) FROM tblMember WHERE ParentID = 0")).toInt(), 5);
    }

    void vcardImportNamesTheLineItCannotReadAndAddsNothing()
    {
        TestDirectory target;
        const QString vcf = target.filePath(QStringLiteral("bad.vcf"));
        QVERIFY(writeFile(vcf, "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:A\r\nEND:VCARD\r\nBEGIN:VCARD\r\nFN B\r\n"));
        ProcessRun run = runKobaru({QStringLiteral("import"), target.databasePath(), QStringLiteral("--vcard"), vcf,
                                    QStringLiteral("--group"), QStringLiteral("0")});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains("bad.vcf:6:"), run.err.constData());
        QCOMPARE(target.queryValue(QStringLiteral("SELECT COUNT(*) FROM tblMember")).toInt(), 0);
        run = runKobaru({QStringLiteral("import"), target.databasePath(), QStringLiteral("--vcard"), vcf});
        QCOMPARE(run.exitCode, 2);
    }
};

QTEST_GUILESS_MAIN(KobaruPrintTest)
#include "test_kobaru_print.moc"
