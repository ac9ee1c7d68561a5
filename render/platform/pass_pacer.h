#pragma once
// PassPacer: keeps the main loop at most at a given number of passes per second. Pass n of a
// run ends no earlier than start + n / rate seconds: the deadlines are counted from one start,
// so waking a little late never adds up to a drift. A pass that ends after its deadline starts
// the count afresh, so the passes after a slow one get their full share each and never run
// faster than the pace to catch up. A rate of 0 never waits.

#include <chrono>
#include <cstdint>

#include "render/platform/pace_clock.h"

class PassPacer {
public:
    // 0 <= passesPerSecond, else PlatformError naming the value. clock must outlive the pacer.
    PassPacer(PaceClock& clock, int passesPerSecond);

    int PassesPerSecond() const { return passesPerSecond_; }
    // The first pass starts now.
    void Start();
    // Called when a pass has been shown: waits until its deadline. Returns how long it waited.
    std::chrono::nanoseconds PassEnded();

private:
    std::chrono::nanoseconds Deadline(std::int64_t pass) const;

    PaceClock& clock_;
    int passesPerSecond_;
    std::chrono::nanoseconds start_{0};
    std::int64_t passesSinceStart_ = 0;
};
