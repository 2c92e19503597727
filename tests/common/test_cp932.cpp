#include "common/core/Cp932.h"

#include <QTest>

class Cp932Test : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void windowsOnlyCharactersEncodeAsCodePage932_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("wave dash") << QStringLiteral("～") << QByteArray("\x81\x60");
        QTest::newRow("circled one") << QStringLiteral("①") << QByteArray("\x87\x40");
        QTest::newRow("parallel") << QStringLiteral("∥") << QByteArray("\x81\x61");
        QTest::newRow("half-width katakana") << QStringLiteral("ﾏｲﾌﾞｯｸ") << QByteArray("\xCF\xB2\xCC\xDE\xAF\xB8");
        QTest::newRow("kanji and ascii") << QStringLiteral("総務A") << QByteArray("\x91\x8D\x96\xB1" "A");
        QTest::newRow("not in the code page") << QStringLiteral("a😀b") << QByteArray("a?b");
        QTest::newRow("hangul") << QStringLiteral("한") << QByteArray("?");
    }
    void windowsOnlyCharactersEncodeAsCodePage932()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QCOMPARE(cp932::encode(text), bytes);
        QCOMPARE(cp932::byteLength(text), int(bytes.size()));
        if (!bytes.contains('?'))
            QCOMPARE(cp932::decode(bytes), text);
    }

    // What Linux input methods type for these reads back as the code page's
    // own character, as on Windows.
    void inputMethodCharactersTakeWindowsNearEquivalents_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("wave dash") << QStringLiteral("10〜12") << QByteArray("10\x81\x60" "12");
        QTest::newRow("minus sign") << QStringLiteral("−") << QByteArray("\x81\x7C");
        QTest::newRow("double vertical line") << QStringLiteral("‖") << QByteArray("\x81\x61");
        QTest::newRow("latin-1 signs") << QStringLiteral("¢£¬") << QByteArray("\x81\x91\x81\x92\x81\xCA");
    }
    void inputMethodCharactersTakeWindowsNearEquivalents()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QCOMPARE(cp932::encode(text), bytes);
        QCOMPARE(cp932::byteLength(text), int(bytes.size()));
    }

    void cutNeverSplitsATwoByteCharacter_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("cut");
        QTest::newRow("fits") << QStringLiteral("総務部") << 6 << QStringLiteral("総務部");
        QTest::newRow("stops before half") << QStringLiteral("総務部") << 5 << QStringLiteral("総務");
        QTest::newRow("half-width counts one") << QStringLiteral("ｱｲｳ総") << 4 << QStringLiteral("ｱｲｳ");
        QTest::newRow("ascii") << QStringLiteral("abcdef") << 3 << QStringLiteral("abc");
        QTest::newRow("zero") << QStringLiteral("abc") << 0 << QString();
        QTest::newRow("31 bytes to 30") << QStringLiteral("a") + QString(15, QChar(0x7DCF)) << 30
                                        << QStringLiteral("a") + QString(14, QChar(0x7DCF));
        // A character beyond the BMP is written as one "?": it is cut whole.
        QTest::newRow("surrogate pair kept whole") << QStringLiteral("a😀b") << 2 << QStringLiteral("a😀");
        QTest::newRow("surrogate pair dropped whole") << QStringLiteral("総😀") << 2 << QStringLiteral("総");
        QTest::newRow("lone surrogate counts one") << QStringLiteral("a") + QChar(0xD83D) + QStringLiteral("総") << 3
                                                   << QStringLiteral("a") + QChar(0xD83D);
    }
    void cutNeverSplitsATwoByteCharacter()
    {
        QFETCH(QString, text);
        QFETCH(int, limit);
        QFETCH(QString, cut);
        QCOMPARE(cp932::cutToBytes(text, limit), cut);
        QVERIFY(cp932::byteLength(cp932::cutToBytes(text, limit)) <= limit);
    }

    void controlAndInvalidBytesDecodeAsWindowsDoes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("controls keep their code") << QByteArray("\x1A\x1C\x7F\\~") << QStringLiteral("\x1A\x1C\x7F\\~");
        QTest::newRow("lead byte at the end") << QByteArray("ab\x81") << QStringLiteral("ab\uFFFD");
        QTest::newRow("lead byte before ascii") << QByteArray("\x81\x0Dz") << QStringLiteral("\uFFFD\rz");
        QTest::newRow("undefined bytes") << QByteArray("\x80\xFF") << QStringLiteral("\uFFFD\uFFFD");
    }
    void controlAndInvalidBytesDecodeAsWindowsDoes()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(cp932::decode(bytes), text);
    }
};

QTEST_APPLESS_MAIN(Cp932Test)
#include "test_cp932.moc"
