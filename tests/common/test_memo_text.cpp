#include "common/core/MemoDate.h"
#include "common/core/MemoText.h"

#include <QLocale>

#include <QTest>

// The line ends of a memo between the memo column and the memo boxes of both
// programs, and the memo's date as both show it.
class MemoTextTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void memoDateReadsAsOnAJapaneseDesktopInEveryLocale_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QDateTime>("written");
        QTest::addColumn<QString>("expected");
        const QDateTime early(QDate(2026, 12, 24), QTime(5, 1, 33));
        const QDateTime late(QDate(2026, 1, 5), QTime(17, 40, 0));
        for (const char *locale : {"C", "en_US", "de_DE", "ja_JP", "ar_EG"}) {
            QTest::addRow("%s, early morning", locale)
                << QString::fromLatin1(locale) << early << QStringLiteral("2026/12/24 5:01:33");
            QTest::addRow("%s, afternoon", locale)
                << QString::fromLatin1(locale) << late << QStringLiteral("2026/01/05 17:40:00");
        }
    }
    void memoDateReadsAsOnAJapaneseDesktopInEveryLocale()
    {
        QFETCH(QString, locale);
        QFETCH(QDateTime, written);
        QFETCH(QString, expected);
        const QLocale previous;
        QLocale::setDefault(QLocale(locale));
        const QString shown = memoDateText(written);
        QLocale::setDefault(previous);
        QCOMPARE(shown, expected);
        QCOMPARE(memoDateText(QDateTime()), QString());
    }

    void memoColumnAndBoxDifferOnlyInTheirLineEnds_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("box");
        QTest::newRow("one line") << QStringLiteral("内線 1234") << QStringLiteral("内線 1234");
        QTest::newRow("empty") << QStringLiteral("") << QStringLiteral("");
        QTest::newRow("two lines") << QStringLiteral("一行目\r\n二行目") << QStringLiteral("一行目\n二行目");
        QTest::newRow("empty lines kept") << QStringLiteral("\r\n\r\na\r\n") << QStringLiteral("\n\na\n");
    }
    void memoColumnAndBoxDifferOnlyInTheirLineEnds()
    {
        QFETCH(QString, column);
        QFETCH(QString, box);
        QCOMPARE(memoForBox(column), box);
        QCOMPARE(memoForColumn(box), column);
    }

    // Only CR LF ends a stored line; a lone CR or line feed that another
    // program wrote reaches the box as it is, and a line feed is stored as
    // CR LF on the next save.
    void loneLineEndsInTheColumnReachTheBoxUnchanged_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("savedAgain");
        QTest::newRow("line feed") << QStringLiteral("a\nb") << QStringLiteral("a\nb") << QStringLiteral("a\r\nb");
        QTest::newRow("carriage return") << QStringLiteral("a\rb") << QStringLiteral("a\rb") << QStringLiteral("a\rb");
        QTest::newRow("CR before CR LF") << QStringLiteral("a\r\r\nb") << QStringLiteral("a\r\nb")
                                         << QStringLiteral("a\r\r\nb");
    }
    void loneLineEndsInTheColumnReachTheBoxUnchanged()
    {
        QFETCH(QString, column);
        QFETCH(QString, box);
        QFETCH(QString, savedAgain);
        QCOMPARE(memoForBox(column), box);
        QCOMPARE(memoForColumn(memoForBox(column)), savedAgain);
    }
};

QTEST_GUILESS_MAIN(MemoTextTest)
#include "test_memo_text.moc"
