#pragma once

#include "viewer/windows/MenuRowsInput.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWheelEvent>
#include <QWidget>

namespace phone {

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
