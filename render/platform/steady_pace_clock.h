#pragma once
// SteadyPaceClock: the pace clock of a real run, on std::chrono::steady_clock; its waits
// sleep the thread.

#include "render/platform/pace_clock.h"

class SteadyPaceClock : public PaceClock {
public:
    std::chrono::nanoseconds Now() const override;
    void SleepUntil(std::chrono::nanoseconds until) override;
};
