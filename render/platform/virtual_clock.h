#pragma once
// VirtualClock: a clock that moves only when the main loop ends a pass, by a fixed step, so a
// headless run with the same step and start repeats exactly. Its time of day starts at a
// given value and advances with it, wrapping at midnight.

#include "render/platform/clock.h"

class VirtualClock : public Clock {
public:
    // stepMs >= 0; 0 <= startTimeOfDay < 86400 (seconds). Otherwise PlatformError naming the value.
    VirtualClock(int stepMs, double startTimeOfDay);

    std::int64_t Milliseconds() const override { return milliseconds_; }
    float TimeOfDay() const override;
    void PassEnded() override { milliseconds_ += stepMs_; }

    // The time of day of a clock that started at startTimeOfDay (seconds) and reads
    // milliseconds (>= 0) now, wrapping at midnight. Every clock whose time of day follows
    // its millisecond reading (the recording and replaying ones too) uses this.
    static float TimeOfDayAt(double startTimeOfDay, std::int64_t milliseconds);

private:
    int stepMs_;
    double startTimeOfDay_;
    std::int64_t milliseconds_ = 0;
};
