#pragma once

#include <QString>
#include <QStringList>

class QListWidget;
class QWidget;

// The texts of a list's rows, top to bottom; "(no list)" when there is no
// list, so that a missing control never passes for an empty one.
QStringList rowTexts(const QListWidget *list);

// Clicks the push button of that object name in the window, as the mouse
// does; a missing button fails the running test.
void click(QWidget &window, const QString &buttonName);
