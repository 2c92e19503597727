#pragma once

#include "viewer/windows/frmMenu.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWheelEvent>
#include <QWidget>

namespace phone {

// The surface on which the rows are painted; it hands the mouse to the window.
class MenuCanvas final : public QWidget {
public:
    explicit MenuCanvas(frmMenu &menu) : QWidget(&menu), m_menu(menu)
    {
        setMouseTracking(true);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter painter(this);
        m_menu.paintRows(painter, event->rect());
    }
    void mouseMoveEvent(QMouseEvent *event) override { m_menu.pointerMoved(event->position().toPoint()); }
    void mousePressEvent(QMouseEvent *event) override
    {
        m_menu.buttonPressed(event->position().toPoint(), event->button(), event->modifiers());
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        m_menu.buttonReleased(event->position().toPoint(), event->button());
    }
    void mouseDoubleClickEvent(QMouseEvent *event) override { m_menu.doubleClicked(event->position().toPoint()); }
    void wheelEvent(QWheelEvent *event) override
    {
        m_menu.wheelTurned(event->angleDelta().y());
        event->accept();
    }

private:
    frmMenu &m_menu;
};

} // namespace phone
