#pragma once
// ReplayClock: the clock of a replayed session. In pass n of the main loop it reads the clock
// reading recorded for pass n; before the first pass (the world set-up) it reads pass 1's, as
// the recorded run did. Its time of day follows the readings from the recorded start, the
// same way the virtual clock's follows its steps, so every re-seed of the random generator
// sees the value the recorded run saw.

#include <cstdint>
#include <vector>

#include "render/platform/clock.h"

class ReplayClock : public Clock {
public:
    // readings: milliseconds, pass 1's first; not empty, none negative, never decreasing.
    // 0 <= startTimeOfDay < 86400 (seconds). Otherwise PlatformError naming the value.
    ReplayClock(std::vector<std::int64_t> readings, double startTimeOfDay);

    // The reading of the current pass; after the last recorded pass, the last reading.
    std::int64_t Milliseconds() const override;
    float TimeOfDay() const override;
    void PassEnded() override { ++pass_; }

private:
    std::vector<std::int64_t> readings_;
    double startTimeOfDay_;
    std::size_t pass_ = 0;  // index of the current pass in readings_
};
