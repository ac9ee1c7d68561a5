/*
 * Advances by a fixed step per pass and derives the time of day from the start and the
 * milliseconds counted since.
 */
#include "render/platform/virtual_clock.h"

#include <cmath>
#include <string>

#include "render/platform_error.h"

namespace {
constexpr double kSecondsPerDay = 86400.0;
}

VirtualClock::VirtualClock(int stepMs, double startTimeOfDay) : stepMs_(stepMs), startTimeOfDay_(startTimeOfDay) {
    if (stepMs < 0) throw PlatformError("VirtualClock: the step " + std::to_string(stepMs) + " ms is negative");
    // The negated range also refuses NaN.
    if (!(startTimeOfDay >= 0.0 && startTimeOfDay < kSecondsPerDay)) {
        throw PlatformError("VirtualClock: the time of day " + std::to_string(startTimeOfDay) +
                            " s is outside 0 .. 86400");
    }
}

float VirtualClock::TimeOfDay() const { return TimeOfDayAt(startTimeOfDay_, milliseconds_); }

float VirtualClock::TimeOfDayAt(double startTimeOfDay, std::int64_t milliseconds) {
    // Whole milliseconds of the day first, so a long run keeps millisecond precision.
    const std::int64_t dayMs = 86'400'000;
    const std::int64_t startMs = static_cast<std::int64_t>(std::floor(startTimeOfDay * 1000.0));
    const double startFraction = startTimeOfDay * 1000.0 - double(startMs);
    // Reducing milliseconds first keeps the sum below two days. A start of 86399.5 s plus 1000 ms
    // gives 86400500, which wraps to 500, or 0.5 s.
    const std::int64_t ms = (startMs + milliseconds % dayMs) % dayMs;
    const float result = static_cast<float>((double(ms) + startFraction) / 1000.0);
    // Floats near 86400 lie 1/128 s apart, so 86399.999 rounds up to 86400 and is returned as
    // midnight.
    return result < 86400.0f ? result : 0.0f;
}
