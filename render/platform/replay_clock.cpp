/*
 * Plays back a checked list of readings. The constructor refuses lists that the lookups could not
 * use, PassEnded moves the index on, and the time of day is worked out from the current reading.
 */
#include "render/platform/replay_clock.h"

#include <algorithm>
#include <string>

#include "render/platform/virtual_clock.h"
#include "render/platform_error.h"

ReplayClock::ReplayClock(std::vector<std::int64_t> readings, double startTimeOfDay)
    : readings_(std::move(readings)), startTimeOfDay_(startTimeOfDay) {
    // Milliseconds relies on this: size() - 1 would wrap around for an empty list.
    if (readings_.empty()) throw PlatformError("ReplayClock: no clock readings to replay");
    for (std::size_t i = 0; i < readings_.size(); ++i) {
        const bool backwards = i > 0 && readings_[i] < readings_[i - 1];
        // Equal neighbours are accepted; only a decrease is refused.
        if (readings_[i] < 0 || backwards) {
            throw PlatformError("ReplayClock: the reading " + std::to_string(readings_[i]) + " ms of pass " +
                                std::to_string(i + 1) + (backwards ? " goes backwards" : " is negative"));
        }
    }
    // Written as a negated range so that NaN is refused too.
    if (!(startTimeOfDay >= 0.0 && startTimeOfDay < 86400.0)) {
        throw PlatformError("ReplayClock: the time of day " + std::to_string(startTimeOfDay) +
                            " s is outside 0 .. 86400");
    }
}

std::int64_t ReplayClock::Milliseconds() const { return readings_[std::min(pass_, readings_.size() - 1)]; }

float ReplayClock::TimeOfDay() const { return VirtualClock::TimeOfDayAt(startTimeOfDay_, Milliseconds()); }
