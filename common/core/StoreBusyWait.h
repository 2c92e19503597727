#pragma once

#include <chrono>

struct sqlite3;

// How a file connection waits for a lock another connection holds. SQLite's
// own busy timeout sleeps in growing steps (1, 2, 5, 10, 15, 20, 25 ms and
// on to 100 ms), so a reader that found a writer committing tries again up
// to 20 ms after the lock came free, and a writer that found a long read
// sleeps past its end while holding off every new reader. Ours tries again
// after a tenth of the time waited so far, never less than
// BusyPauseMin nor more than BusyPauseMax: a short wait ends within a
// fraction of a millisecond of the lock's release, a long one costs little
// work, and the connection gives up when the busy timeout has passed on the
// clock, as SQLite's would.
namespace store_busy {

inline constexpr std::chrono::microseconds BusyPauseMin{250};
inline constexpr std::chrono::microseconds BusyPauseMax{10000};
inline constexpr int BusyPauseFraction = 10;

// The pause before the next try, after waiting waited for the lock.
std::chrono::microseconds pauseAfter(std::chrono::microseconds waited);

// Replaces the connection's busy handler with ours, giving up after
// timeoutMs.
void installPromptBusyWait(sqlite3 *connection, int timeoutMs);

} // namespace store_busy
