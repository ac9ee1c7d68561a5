/*
 * Reads two independent clocks, one for elapsed time and one for local time of day, so setting the
 * wall clock does not disturb the milliseconds.
 */
#include "render/platform/real_clock.h"

#include <ctime>

#include "render/platform_error.h"

std::int64_t RealClock::Milliseconds() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start_).count();
}

float RealClock::TimeOfDay() const {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    // The broken-down local time applies the zone and daylight saving, which arithmetic on the raw
    // seconds would miss.
    if (localtime_r(&seconds, &local) == nullptr) throw PlatformError("RealClock.TimeOfDay: localtime_r failed");
    const auto sinceSecond = now - std::chrono::system_clock::from_time_t(seconds);
    double fraction = std::chrono::duration<double>(sinceSecond).count();
    if (fraction < 0.0 || fraction >= 1.0) fraction = 0.0;  // to_time_t may round instead of truncating
    // 23:59:60.5 sums to 86400.5 and is returned as 86399.
    const double value = local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + fraction;
    // A leap second (tm_sec 60) or the float rounding must not reach 86400.
    const float result = static_cast<float>(value);
    return result < 86400.0f ? result : 86399.0f;
}
