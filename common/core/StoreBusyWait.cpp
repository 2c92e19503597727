#include "common/core/StoreBusyWait.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <thread>

namespace store_busy {

namespace {

using Clock = std::chrono::steady_clock;

// SQLite counts the calls of one wait from 0; a thread waits for one lock at
// a time, so the start of its wait is kept per thread.
thread_local Clock::time_point waitStarted;

int waitOnce(void *timeout, int count)
{
    const Clock::time_point now = Clock::now();
    if (count == 0)
        waitStarted = now;
    const auto waited = std::chrono::duration_cast<std::chrono::microseconds>(now - waitStarted);
    const std::chrono::microseconds limit{std::chrono::milliseconds(reinterpret_cast<std::intptr_t>(timeout))};
    if (waited >= limit)
        return 0;
    std::this_thread::sleep_for(std::min(pauseAfter(waited), limit - waited));
    return 1;
}

} // namespace

std::chrono::microseconds pauseAfter(std::chrono::microseconds waited)
{
    return std::clamp(waited / BusyPauseFraction, BusyPauseMin, BusyPauseMax);
}

void installPromptBusyWait(sqlite3 *connection, int timeoutMs)
{
    sqlite3_busy_handler(connection, waitOnce, reinterpret_cast<void *>(std::intptr_t(std::max(0, timeoutMs))));
}

} // namespace store_busy
