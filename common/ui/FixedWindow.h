#pragma once

#include <Qt>

class QString;
class QWidget;

// The frame of a window that the user cannot resize: a title and a close
// button.
inline constexpr Qt::WindowFlags FixedWindowFlags =
    Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;

// Names the window and gives it its caption, the 9 point gothic font and its
// fixed size in twips.
void setUpFixedWindow(QWidget &window, const QString &name, const QString &caption, int widthTwips,
                      int heightTwips);

// Puts a control at a place and size given in twips.
void placeInTwips(QWidget *widget, int left, int top, int width, int height);
