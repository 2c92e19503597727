#pragma once

#include <QLabel>

#include <functional>
#include <memory>

namespace phone {

class MenuTimer;

// A scroll marker of a menu window: a picture that scrolls one row on a
// click and, held down, keeps scrolling after a pause until the end or the
// release.
class ScrollMarker final : public QLabel {
public:
    // A held marker scrolls its first row after this pause, then one row
    // every MarkerRepeatMs.
    static constexpr int MarkerFirstRepeatMs = 400;
    static constexpr int MarkerRepeatMs = 50;

    // step scrolls one row and answers false at the end; wheel takes the
    // turns of the mouse wheel over the marker.
    ScrollMarker(QWidget *parent, std::function<bool()> step, std::function<void(int)> wheel);
    ~ScrollMarker() override;

    // One row, as a click scrolls; false at the end.
    bool scrollOnce() { return m_step(); }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void repeat();

    std::function<bool()> m_step;
    std::function<void(int)> m_wheel;
    std::unique_ptr<MenuTimer> m_repeat;
    bool m_repeated = false;
};

} // namespace phone
