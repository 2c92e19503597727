#pragma once

#include <QPoint>
#include <QRect>
#include <Qt>

class QPainter;

namespace phone {

// What the painted rows hand on to the window they belong to: their
// painting and the mouse over them, in the canvas's pixels.
class MenuRowsInput {
public:
    virtual void paintRows(QPainter &painter, const QRect &area) = 0;
    virtual void pointerMoved(QPoint pixel) = 0;
    virtual void buttonPressed(QPoint pixel, Qt::MouseButton button, Qt::KeyboardModifiers modifiers) = 0;
    virtual void buttonReleased(QPoint pixel, Qt::MouseButton button) = 0;
    virtual void doubleClicked(QPoint pixel) = 0;
    // A turn of the mouse wheel, in the toolkit's eighths of a degree.
    virtual void wheelTurned(int angleDelta) = 0;

protected:
    ~MenuRowsInput() = default;
};

} // namespace phone
