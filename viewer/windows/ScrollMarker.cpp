#include "viewer/windows/ScrollMarker.h"

#include "viewer/windows/MenuTimer.h"

#include <QMouseEvent>
#include <QWheelEvent>

namespace phone {

ScrollMarker::ScrollMarker(QWidget *parent, std::function<bool()> step, std::function<void(int)> wheel)
    : QLabel(parent),
      m_step(std::move(step)),
      m_wheel(std::move(wheel)),
      m_repeat(makeMenuTimer(MenuTimerKind::Repeating, [this] { repeat(); }))
{
    setScaledContents(true);
    setAttribute(Qt::WA_NoMousePropagation);
}

ScrollMarker::~ScrollMarker() = default;

void ScrollMarker::repeat()
{
    m_repeated = true;
    m_repeat->start(MarkerRepeatMs);
    if (!m_step())
        m_repeat->stop();
}

void ScrollMarker::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    if (event->button() != Qt::LeftButton)
        return;
    m_repeated = false;
    m_repeat->start(MarkerFirstRepeatMs);
}

void ScrollMarker::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_repeat->stop();
    // A hold has done its scrolling; a click scrolls once on release.
    if (!m_repeated && rect().contains(event->position().toPoint()))
        m_step();
}

void ScrollMarker::hideEvent(QHideEvent *)
{
    m_repeat->stop();
}

void ScrollMarker::wheelEvent(QWheelEvent *event)
{
    m_wheel(event->angleDelta().y());
    event->accept();
}

} // namespace phone
