#pragma once
// PaceClock: the clock the main loop's pace is kept by: a monotonic reading in nanoseconds
// and a wait until a given reading. SteadyPaceClock reads the system's steady clock; tests
// use a fake one whose waits only move its reading.

#include <chrono>

class PaceClock {
public:
    virtual ~PaceClock() = default;

    // Nanoseconds from a fixed start; never decreases.
    virtual std::chrono::nanoseconds Now() const = 0;
    // Returns once Now() >= until (at once when it already is).
    virtual void SleepUntil(std::chrono::nanoseconds until) = 0;
};
