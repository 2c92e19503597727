#include "tests/support/Controls.h"

#include <QListWidget>
#include <QPushButton>
#include <QTest>

QStringList rowTexts(const QListWidget *list)
{
    if (!list)
        return {QStringLiteral("(no list)")};
    QStringList texts;
    for (int row = 0; row < list->count(); ++row)
        texts << list->item(row)->text();
    return texts;
}

void click(QWidget &window, const QString &buttonName)
{
    auto *button = window.findChild<QPushButton *>(buttonName);
    QVERIFY2(button, qPrintable(buttonName));
    QTest::mouseClick(button, Qt::LeftButton);
}
