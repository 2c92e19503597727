#pragma once

#include <functional>
#include <memory>

namespace phone {

// A timer of the menu windows: the pointing pause and a held scroll
// marker's repeats run on one. The windows get theirs from makeMenuTimer;
// tests make it hand out timers on a clock of their own, so that a pause is
// checked to the millisecond however loaded the machine is.
class MenuTimer {
public:
    virtual ~MenuTimer() = default;
    // Runs the timer's action intervalMs from now and, for a repeating
    // timer, every intervalMs after that, until the timer is stopped or
    // started again.
    virtual void start(int intervalMs) = 0;
    virtual void stop() = 0;
};

enum class MenuTimerKind { SingleShot, Repeating };

using MenuTimerMaker = std::function<std::unique_ptr<MenuTimer>(MenuTimerKind kind, std::function<void()> action)>;

// A timer of Qt's, unless a test has replaced them.
std::unique_ptr<MenuTimer> makeMenuTimer(MenuTimerKind kind, std::function<void()> action);
// Replaces the timers made from now on; an empty maker brings Qt's back.
void setMenuTimersForTesting(MenuTimerMaker maker);

} // namespace phone
