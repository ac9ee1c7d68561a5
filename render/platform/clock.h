#pragma once
// Clock: the time the main loop and its timers see. Milliseconds since the clock started,
// monotonic; the time of day in seconds since local midnight (what the shared random
// generator is re-seeded from). RealClock reads the system; VirtualClock advances a fixed step
// per pass of the main loop, so a scripted run repeats exactly.

#include <cstdint>

class Clock {
public:
    virtual ~Clock() = default;

    // Milliseconds since the clock started; never decreases.
    virtual std::int64_t Milliseconds() const = 0;
    // Seconds since midnight, 0 <= value < 86400, with fractions.
    virtual float TimeOfDay() const = 0;
    // The main loop calls this at the end of every pass; a real clock ignores it.
    virtual void PassEnded() = 0;
};
