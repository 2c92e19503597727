#include "common/ui/JapaneseDesktop.h"

#include <QAbstractButton>
#include <QFontInfo>
#include <QMessageBox>
#include <QTest>

class JapaneseDesktopTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { installJapaneseDesktop(); }

    void messageBoxButtonsReadInJapanese()
    {
        QMessageBox box(QMessageBox::Question, QStringLiteral("グループ削除確認"), QStringLiteral("よろしいですか？"),
                        QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(box.button(QMessageBox::Yes)->text().remove(u'&'), QStringLiteral("はい(Y)").remove(u'&'));
        QCOMPARE(box.button(QMessageBox::No)->text().remove(u'&'), QStringLiteral("いいえ(N)").remove(u'&'));
    }

    void messageBoxTextUsesAJapaneseGothic()
    {
        const QFontInfo font(QApplication::font());
        QVERIFY2(font.family().contains(QStringLiteral("Gothic"), Qt::CaseInsensitive)
                     || font.family().contains(QStringLiteral("ゴシック")),
                 qPrintable(font.family()));
    }
};

QTEST_MAIN(JapaneseDesktopTest)
#include "test_japanese_desktop.moc"
