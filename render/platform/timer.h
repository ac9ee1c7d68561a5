#pragma once
// Timer: a window timer of the main loop, driven by clock values in milliseconds (Clock).
// Once per step of the loop, after the key events, the loop asks each timer in its order
// whether it fires. An enabled timer fires at most once per step, when at least its interval
// has passed since it was enabled or last fired; a late step does not make it catch up.
// Enabling an enabled timer changes nothing; disabling and enabling again restarts the wait.

#include <cstdint>

class Timer {
public:
    // intervalMs >= 1, else PlatformError naming the value. nowMs is the clock at creation:
    // an enabled timer's first interval starts there.
    Timer(int intervalMs, bool enabled, std::int64_t nowMs);

    // nowMs: the clock at the moment of the change.
    void SetEnabled(bool enabled, std::int64_t nowMs);
    // Whether the timer fires in the step at clock value nowMs; call once per step.
    bool Step(std::int64_t nowMs);

private:
    int intervalMs_;
    bool enabled_;
    std::int64_t startMs_;  // when the current interval began (enabled or last fired)
};
