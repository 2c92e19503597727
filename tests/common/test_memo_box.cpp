#include "common/core/MemoText.h"
#include "common/ui/MemoBox.h"
#include "common/ui/SystemBeep.h"

#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QTest>

namespace {

// A memo of length characters as the column counts them, in lines of 64
// letters (a box lays out one line of 65,535 characters slowly).
QString filler(qsizetype length)
{
    QString text;
    while (length > 66) {
        text += QString(64, u'a') + u'\n';
        length -= 66;
    }
    return text + QString(length, u'a');
}

} // namespace

class MemoBoxTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        m_beeps = 0;
        setSystemBeepForTesting([this] { ++m_beeps; });
    }
    void cleanup() { setSystemBeepForTesting({}); }

    void additionsStopAtTheMemosLengthWithABeep_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<bool>("loaded");
        QTest::addColumn<int>("selectedAtEnd");
        QTest::addColumn<bool>("typed");
        QTest::addColumn<QString>("added");
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("beeps");
        const QString a65530 = filler(65530);
        QTest::newRow("typing up to the limit")
            << a65530 << false << 0 << true << QStringLiteral("bcdef") << a65530 + QStringLiteral("bcdef") << 0;
        QTest::newRow("typing past the limit")
            << a65530 << false << 0 << true << QStringLiteral("bcdefgh") << a65530 + QStringLiteral("bcdef") << 2;
        QTest::newRow("pasting past the limit")
            << a65530 << false << 0 << false << QStringLiteral("bcdefgh") << a65530 + QStringLiteral("bcdef") << 1;
        // The column stores a line break as CR LF.
        QTest::newRow("a line break counts twice")
            << a65530 << false << 0 << false << QStringLiteral("bc\nde") << a65530 + QStringLiteral("bc\nd") << 1;
        QTest::newRow("a line break that does not fit")
            << a65530 << false << 0 << false << QStringLiteral("bcde\nf") << a65530 + QStringLiteral("bcde") << 1;
        // One character beyond the Basic Multilingual Plane counts once and
        // is never split.
        QTest::newRow("characters of two halves")
            << a65530 << false << 0 << false << QStringLiteral("☎📞📞📞📞📞") << a65530 + QStringLiteral("☎📞📞📞📞") << 1;
        QTest::newRow("pasting over a selection") << filler(65535) << false << 3 << false << QStringLiteral("xyzw")
                                                  << filler(65535).chopped(3) + QStringLiteral("xyz") << 1;
        // A memo another tool stored longer is shown whole and takes nothing more.
        QTest::newRow("a longer memo read from the directory")
            << filler(70000) << true << 0 << true << QStringLiteral("x") << filler(70000) << 1;
    }
    void additionsStopAtTheMemosLengthWithABeep()
    {
        QFETCH(QString, before);
        QFETCH(bool, loaded);
        QFETCH(int, selectedAtEnd);
        QFETCH(bool, typed);
        QFETCH(QString, added);
        QFETCH(QString, after);
        QFETCH(int, beeps);
        QPlainTextEdit box;
        limitMemoLength(&box);
        if (loaded)
            setMemoBoxText(&box, before);
        else
            box.setPlainText(before);
        QCOMPARE(box.toPlainText(), before);
        QCOMPARE(m_beeps, 0);
        box.show();
        box.setFocus();
        QTextCursor cursor = box.textCursor();
        cursor.movePosition(QTextCursor::End);
        cursor.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor, selectedAtEnd);
        box.setTextCursor(cursor);
        if (typed) {
            QTest::keyClicks(&box, added);
        } else {
            QApplication::clipboard()->setText(added);
            box.paste();
        }
        QCOMPARE(memoLength(memoForColumn(box.toPlainText())), memoLength(memoForColumn(after)));
        QCOMPARE(box.toPlainText(), after);
        QVERIFY(memoLength(memoForColumn(box.toPlainText())) <= MemoMaxLength || loaded);
        QCOMPARE(m_beeps, beeps);
        // The cursor stands after what was kept.
        QCOMPARE(box.textCursor().position(), box.document()->characterCount() - 1);
        if (!typed) {
            // One undo takes back the paste and its cut together.
            box.undo();
            QCOMPARE(box.toPlainText(), before);
        }
    }

private:
    int m_beeps = 0;
};

QTEST_MAIN(MemoBoxTest)
#include "test_memo_box.moc"
