#pragma once

#include <QRect>
#include <QString>
#include <QWidget>

// The frame of a window that the user cannot resize: a title and a close
// button.
inline constexpr Qt::WindowFlags FixedWindowFlags =
    Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;

// Names the window and gives it its caption, the 9 point gothic font and its
// fixed size in twips.
void setUpFixedWindow(QWidget &window, const QString &name, const QString &caption, int widthTwips,
                      int heightTwips);

// Centres the window over its owner's frame; nothing without an owner.
void centreOverOwner(QWidget &window, const QWidget *owner);

// Puts a control at a place and size given in twips.
void placeInTwips(QWidget *widget, int left, int top, int width, int height);

// Names a control (tests find it by that name) and puts it at a place and
// size given in twips; returns it, so that it can be made, named and placed
// in one statement.
template <typename Control>
Control *placeControl(Control *control, const QString &objectName, int left, int top, int width, int height)
{
    control->setObjectName(objectName);
    placeInTwips(control, left, top, width, height);
    return control;
}

template <typename Control>
Control *placeControl(Control *control, const QString &objectName, const QRect &twipsPlace)
{
    return placeControl(control, objectName, twipsPlace.x(), twipsPlace.y(), twipsPlace.width(), twipsPlace.height());
}
