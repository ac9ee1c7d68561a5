#include "world/shared_random.h"

#include <bit>
#include <cassert>
#include <chrono>
#include <cmath>
#include <ctime>
#include <utility>

namespace {

constexpr std::uint64_t kGoldenGamma = 0x9E3779B97F4A7C15ull;  // the state's step per draw

std::uint64_t Mix(std::uint64_t z) {
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Seconds since local midnight, with the fraction of the current second.
float RealTimeOfDay() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    const auto sinceEpoch = now.time_since_epoch();
    const auto fraction = sinceEpoch - std::chrono::duration_cast<std::chrono::seconds>(sinceEpoch);
    const double wholeSeconds = local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec;
    return static_cast<float>(wholeSeconds + std::chrono::duration<double>(fraction).count());
}

}  // namespace

SharedRandom::SharedRandom() : timeOfDay_(RealTimeOfDay) {}

std::uint64_t SharedRandom::Next() {
    state_ += kGoldenGamma;
    return Mix(state_);
}

float SharedRandom::Rnd() {
    const std::uint64_t top24 = Next() >> 40;
    return static_cast<float>(top24) * 0x1.0p-24f;
}

std::int32_t SharedRandom::Whole(std::int32_t n) {
    assert(n > 0);
    // In double, so that a draw just below 1 never rounds up to n.
    return static_cast<std::int32_t>(std::floor(static_cast<double>(Rnd()) * n));
}

void SharedRandom::Randomize() {
    const float clock = timeOfDay_();
    // The clock's bits are hashed before they join the state, and the state is stirred after,
    // so nearby clock values and an unchanged one all lead to unrelated sequences.
    state_ = Mix(state_ ^ Mix(std::bit_cast<std::uint32_t>(clock) + kGoldenGamma));
}

void SharedRandom::Seed(std::uint64_t seed) { state_ = Mix(seed); }

void SharedRandom::SetTimeOfDaySource(std::function<float()> source) {
    assert(source);
    timeOfDay_ = std::move(source);
}
