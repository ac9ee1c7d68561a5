#include "render/platform/steady_pace_clock.h"

#include <thread>

std::chrono::nanoseconds SteadyPaceClock::Now() const {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch());
}

void SteadyPaceClock::SleepUntil(std::chrono::nanoseconds until) {
    // sleep_until goes on sleeping after a signal interrupts it, and may wake a little late.
    std::this_thread::sleep_until(
        std::chrono::steady_clock::time_point(std::chrono::duration_cast<std::chrono::steady_clock::duration>(until)));
}
