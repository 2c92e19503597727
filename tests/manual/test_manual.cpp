// The user manuals: every text they quote from the programs is one the
// programs show, and the pages stand on their own (one stylesheet, pictures
// with alternative text, links that resolve, nothing from the network).
#include "manager/windows/HelpPages.h"
#include "viewer/windows/HelpPages.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

namespace {

const QString SourceDir = QStringLiteral(KOBARU_SOURCE_DIR);

QString manualDir()
{
    return SourceDir + QStringLiteral("/docs/manual");
}

QString readText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

QStringList filesUnder(const QString &folder, const QStringList &patterns)
{
    QStringList files;
    QDirIterator it(folder, patterns, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(it.next());
    files.sort();
    return files;
}

QStringList manualPages()
{
    return filesUnder(manualDir(), {QStringLiteral("*.html")});
}

QString relativeName(const QString &path)
{
    return QDir(manualDir()).relativeFilePath(path);
}

// A caption as the user sees it: "ﾒﾝﾊﾞｰ作成(&M)" shows as "ﾒﾝﾊﾞｰ作成(M)".
QString shownText(const QString &text)
{
    QString shown;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&' && i + 1 < text.size())
            ++i;
        shown.append(text[i]);
    }
    return shown.trimmed();
}

QString unescapeLiteral(const QString &literal)
{
    QString text;
    for (qsizetype i = 0; i < literal.size(); ++i) {
        if (literal[i] == u'\\' && i + 1 < literal.size()) {
            const QChar next = literal[++i];
            text.append(next == u'n' ? QChar(u'\n') : next == u'r' ? QChar(u'\r') : next);
        } else {
            text.append(literal[i]);
        }
    }
    return text;
}

// Every string literal of the programs' texts headers, and the root
// group's name, as shown.
QSet<QString> programTexts()
{
    static const QRegularExpression literal(QStringLiteral(R"re(QStringLiteral\("((?:[^"\\]|\\.)*)"\))re"));
    QSet<QString> texts;
    QStringList headers{SourceDir + QStringLiteral("/common/core/Keys.h")};
    for (const QString &folder : {QStringLiteral("common"), QStringLiteral("manager"), QStringLiteral("viewer")})
        headers.append(filesUnder(SourceDir + u'/' + folder, {QStringLiteral("*Texts.h")}));
    for (const QString &header : headers) {
        const QString source = readText(header);
        for (auto match = literal.globalMatch(source); match.hasNext();)
            texts.insert(shownText(unescapeLiteral(match.next().captured(1))));
    }
    texts.remove(QString());
    return texts;
}

QString decodeEntities(QString text)
{
    text.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    text.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    text.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    text.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return text;
}

struct Quote {
    QString page;
    QString html;    // what stands between <q class="ui"> and </q>
    QString pending; // the feature the text waits for, when it is marked so
};

// The manual's convention: a text the programs show stands in
// <q class="ui">…</q>; <br> parts the lines of a message, <wbr> joins two
// texts the program shows one after the other on one line, and <var>…</var>
// stands for what the program fills in (a name, a count). A text of a
// command still being built carries data-pending="feature".
QList<Quote> quotes()
{
    static const QRegularExpression quote(QStringLiteral(
                                              R"re(<q class="ui"(?: data-pending="([a-z-]+)")?>(.*?)</q>)re"),
                                          QRegularExpression::DotMatchesEverythingOption);
    QList<Quote> found;
    for (const QString &page : manualPages()) {
        for (auto match = quote.globalMatch(readText(page)); match.hasNext();) {
            const auto m = match.next();
            found.append({relativeName(page), m.captured(2), m.captured(1)});
        }
    }
    return found;
}

// The quote's pieces between line breaks, joins and filled-in values.
QStringList piecesOf(const QString &html)
{
    static const QRegularExpression breaks(QStringLiteral(R"(<br>|<wbr>|<var>.*?</var>)"));
    QStringList pieces;
    for (const QString &piece : html.split(breaks)) {
        const QString text = decodeEntities(piece).trimmed();
        if (!text.isEmpty())
            pieces.append(text);
    }
    return pieces;
}

// A program text with its own place for a value ("%1") matches the quote
// with <var> in that place.
bool matchesOneFormattedText(const QString &html, const QSet<QString> &texts)
{
    if (!html.contains(QStringLiteral("<var>")))
        return false;
    QStringList parts = html.split(QRegularExpression(QStringLiteral("<var>.*?</var>")));
    for (QString &part : parts)
        part = QRegularExpression::escape(decodeEntities(part));
    const QRegularExpression pattern(QRegularExpression::anchoredPattern(parts.join(QStringLiteral("%\\d+"))));
    for (const QString &text : texts) {
        if (pattern.match(text).hasMatch())
            return true;
    }
    return false;
}

bool programsShow(const Quote &quote, const QSet<QString> &texts)
{
    const QStringList pieces = piecesOf(quote.html);
    if (pieces.isEmpty())
        return false;
    bool all = true;
    for (const QString &piece : pieces)
        all = all && texts.contains(piece);
    return all || matchesOneFormattedText(quote.html, texts);
}

QStringList attributeValues(const QString &html, const QString &tag, const QString &attribute)
{
    const QRegularExpression element(QStringLiteral("<%1\\b[^>]*>").arg(tag));
    const QRegularExpression value(QStringLiteral("\\b%1=\"([^\"]*)\"").arg(attribute));
    QStringList values;
    for (auto match = element.globalMatch(html); match.hasNext();) {
        const auto found = value.match(match.next().captured(0));
        values.append(found.hasMatch() ? found.captured(1) : QString());
    }
    return values;
}

} // namespace

class ManualTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void everyQuotedTextIsOneTheProgramsShow()
    {
        const QSet<QString> texts = programTexts();
        QVERIFY2(texts.size() > 100, "the texts headers were not found");
        const QList<Quote> all = quotes();
        QVERIFY(all.size() > 100);
        QStringList missing;
        QStringList waiting;
        QStringList arrived;
        for (const Quote &quote : all) {
            const bool shown = programsShow(quote, texts);
            const QString where = quote.page + QStringLiteral(": ") + quote.html;
            if (quote.pending.isEmpty() && !shown)
                missing.append(where);
            else if (!quote.pending.isEmpty() && !shown)
                waiting.append(QStringLiteral("[%1] ").arg(quote.pending) + where);
            else if (!quote.pending.isEmpty())
                arrived.append(QStringLiteral("[%1] ").arg(quote.pending) + where);
        }
        // Texts of commands still being built are listed, not failed; once
        // the programs show them, their pending mark can go.
        if (!waiting.isEmpty())
            qInfo().noquote() << "Quoted texts waiting for their commands:\n  " + waiting.join(QStringLiteral("\n  "));
        if (!arrived.isEmpty())
            qInfo().noquote() << "Quoted texts marked pending that the programs now show:\n  "
                                     + arrived.join(QStringLiteral("\n  "));
        QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("texts the programs do not show:\n  ")
                                               + missing.join(QStringLiteral("\n  "))));
    }

    void quoteConventionMatchesTextsAsTheProgramsShowThem_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<bool>("shown");
        QTest::newRow("a caption") << QStringLiteral("ﾒﾝﾊﾞｰ検索") << true;
        QTest::newRow("access key shown in brackets") << QStringLiteral("ﾒﾝﾊﾞｰ作成(M)") << true;
        QTest::newRow("access key marker left in") << QStringLiteral("ﾒﾝﾊﾞｰ作成(&amp;M)") << false;
        QTest::newRow("two lines of one message")
            << QStringLiteral("ﾃﾞｰﾀﾍﾞｰｽが開けませんでした。<br>排他ﾛｯｸがされている可能性があります。") << true;
        QTest::newRow("a name filled in") << QStringLiteral("メンバー <var>名前</var> の登録に失敗しました") << true;
        QTest::newRow("two texts joined on one line")
            << QStringLiteral("ブロックリストは出力しません。<wbr>よろしいですか？") << true;
        QTest::newRow("the join written as one text")
            << QStringLiteral("ブロックリストは出力しません。よろしいですか？") << false;
        QTest::newRow("a text no program shows") << QStringLiteral("ﾒﾝﾊﾞｰを削除") << false;
        QTest::newRow("a line of another message's wording")
            << QStringLiteral("ﾃﾞｰﾀﾍﾞｰｽが開けませんでした。<br>排他ﾛｯｸをかけられている可能性があります。") << false;
    }
    void quoteConventionMatchesTextsAsTheProgramsShowThem()
    {
        QFETCH(QString, html);
        QFETCH(bool, shown);
        QCOMPARE(programsShow(Quote{QString(), html, QString()}, programTexts()), shown);
    }

    void everyPageUsesTheOneStylesheetAndNothingFromTheNetwork()
    {
        const QStringList pages = manualPages();
        QVERIFY(pages.size() >= 10);
        for (const QString &page : pages) {
            const QString html = readText(page);
            const QStringList sheets = attributeValues(html, QStringLiteral("link"), QStringLiteral("href"));
            QCOMPARE(sheets.size(), 1);
            QCOMPARE(QFileInfo(QFileInfo(page).dir().filePath(sheets.first())).canonicalFilePath(),
                     QFileInfo(manualDir() + QStringLiteral("/kobaru.css")).canonicalFilePath());
            QVERIFY2(!html.contains(QStringLiteral("<script"), Qt::CaseInsensitive), qPrintable(page));
            QVERIFY2(!html.contains(QStringLiteral("<iframe"), Qt::CaseInsensitive), qPrintable(page));
            QVERIFY2(!html.contains(QStringLiteral("src=\"http"), Qt::CaseInsensitive), qPrintable(page));
            QVERIFY2(!html.contains(QStringLiteral("href=\"http"), Qt::CaseInsensitive), qPrintable(page));
            QVERIFY2(html.contains(QStringLiteral("<html lang=\"ja\">")), qPrintable(page));
        }
        const QString css = readText(manualDir() + QStringLiteral("/kobaru.css"));
        QVERIFY(!css.isEmpty());
        QVERIFY(!css.contains(QStringLiteral("@import")));
        QVERIFY(!css.contains(QStringLiteral("url(")));
    }

    void everyPictureIsAScreenshotThatStandsThereWithAlternativeText()
    {
        int pictures = 0;
        for (const QString &page : manualPages()) {
            const QString html = readText(page);
            const QStringList sources = attributeValues(html, QStringLiteral("img"), QStringLiteral("src"));
            const QStringList alts = attributeValues(html, QStringLiteral("img"), QStringLiteral("alt"));
            QCOMPARE(alts.size(), sources.size());
            for (qsizetype i = 0; i < sources.size(); ++i) {
                const QString where = relativeName(page) + QStringLiteral(": ") + sources[i];
                QVERIFY2(alts[i].trimmed().size() >= 10, qPrintable(where));
                QVERIFY2(QFileInfo(QFileInfo(page).dir().filePath(sources[i])).isFile(), qPrintable(where));
                ++pictures;
            }
        }
        QVERIFY(pictures >= 10);
    }

    void everyLinkLeadsToAPageAndPlaceThatExist()
    {
        for (const QString &page : manualPages()) {
            for (const QString &href : attributeValues(readText(page), QStringLiteral("a"), QStringLiteral("href"))) {
                const QString where = relativeName(page) + QStringLiteral(": ") + href;
                const QString file = href.section(u'#', 0, 0);
                const QString place = href.section(u'#', 1);
                const QString target = file.isEmpty() ? page : QFileInfo(page).dir().filePath(file);
                QVERIFY2(QFileInfo(target).isFile(), qPrintable(where));
                if (!place.isEmpty())
                    QVERIFY2(readText(target).contains(QStringLiteral("id=\"%1\"").arg(place)), qPrintable(where));
            }
        }
    }

    void everyPageTheProgramsOpenWithF1Exists()
    {
        for (const HelpPages &pages : {vorla::helpPages(), phone::helpPages()}) {
            QStringList names{pages.mainPage, pages.messagePage};
            names.append(pages.windowPages.values());
            for (const QString &name : names)
                QVERIFY2(QFileInfo(manualDir() + u'/' + name).isFile(), qPrintable(name));
        }
    }
};

QTEST_MAIN(ManualTest)
#include "test_manual.moc"
