#pragma once

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWheelEvent>
#include <QWidget>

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

// The surface on which the rows are painted; it hands the mouse to the window.
class MenuCanvas final : public QWidget {
public:
    MenuCanvas(QWidget &window, MenuRowsInput &rows) : QWidget(&window), m_rows(rows)
    {
        setMouseTracking(true);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter painter(this);
        m_rows.paintRows(painter, event->rect());
    }
    void mouseMoveEvent(QMouseEvent *event) override { m_rows.pointerMoved(event->position().toPoint()); }
    void mousePressEvent(QMouseEvent *event) override
    {
        m_rows.buttonPressed(event->position().toPoint(), event->button(), event->modifiers());
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        m_rows.buttonReleased(event->position().toPoint(), event->button());
    }
    void mouseDoubleClickEvent(QMouseEvent *event) override { m_rows.doubleClicked(event->position().toPoint()); }
    void wheelEvent(QWheelEvent *event) override
    {
        m_rows.wheelTurned(event->angleDelta().y());
        event->accept();
    }

private:
    MenuRowsInput &m_rows;
};

} // namespace phone
