#pragma once
// RealClock: the system's time. Milliseconds from the steady clock since construction; the
// time of day from the wall clock in the local time zone.

#include <chrono>

#include "render/platform/clock.h"

class RealClock : public Clock {
public:
    RealClock() : start_(std::chrono::steady_clock::now()) {}

    std::int64_t Milliseconds() const override;
    float TimeOfDay() const override;
    void PassEnded() override {}

private:
    std::chrono::steady_clock::time_point start_;
};
