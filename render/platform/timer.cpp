/*
 * Measures each wait from startMs_, which enabling and firing both reset.
 */
#include "render/platform/timer.h"

#include <string>

#include "render/platform_error.h"

Timer::Timer(int intervalMs, bool enabled, std::int64_t nowMs)
    : intervalMs_(intervalMs), enabled_(enabled), startMs_(nowMs) {
    if (intervalMs < 1)
        throw PlatformError("Timer: the interval " + std::to_string(intervalMs) + " ms is not positive");
}

void Timer::SetEnabled(bool enabled, std::int64_t nowMs) {
    if (enabled && !enabled_) startMs_ = nowMs;
    enabled_ = enabled;
}

bool Timer::Step(std::int64_t nowMs) {
    if (!enabled_ || nowMs - startMs_ < intervalMs_) return false;
    // With an interval of 100 started at 0, a step at 250 fires once and the next is due at 350.
    startMs_ = nowMs;
    return true;
}
