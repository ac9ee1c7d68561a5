#include "render/platform/pass_pacer.h"

#include <string>

#include "render/platform_error.h"

PassPacer::PassPacer(PaceClock& clock, int passesPerSecond) : clock_(clock), passesPerSecond_(passesPerSecond) {
    if (passesPerSecond < 0) {
        throw PlatformError("PassPacer: " + std::to_string(passesPerSecond) + " passes per second is negative");
    }
    Start();
}

void PassPacer::Start() {
    start_ = clock_.Now();
    passesSinceStart_ = 0;
}

std::chrono::nanoseconds PassPacer::Deadline(std::int64_t pass) const {
    // Whole nanoseconds from the start, so that 60 passes make exactly one second.
    return start_ + std::chrono::nanoseconds(pass * 1'000'000'000 / passesPerSecond_);
}

std::chrono::nanoseconds PassPacer::PassEnded() {
    if (passesPerSecond_ == 0) return std::chrono::nanoseconds(0);
    const std::chrono::nanoseconds now = clock_.Now();
    const std::chrono::nanoseconds deadline = Deadline(passesSinceStart_ + 1);
    if (now >= deadline) {
        // Late: the next pass gets its full share from now on.
        start_ = now;
        passesSinceStart_ = 0;
        return std::chrono::nanoseconds(0);
    }
    ++passesSinceStart_;
    clock_.SleepUntil(deadline);
    return deadline - now;
}
