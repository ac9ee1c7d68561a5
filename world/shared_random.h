#pragma once
// SharedRandom: the random generator of the world (the current game's is WorldRandom()). A
// 64-bit state that advances by a fixed odd step; each draw is a 64-bit mix of the state
// (splitmix64) of which the top 24 bits make a uniform value in [0, 1). Re-seeding from the time of day mixes the
// clock value into the current state instead of replacing it, so two re-seeds at the same
// clock value still give different draws. Seed gives a fixed start for reproducible runs.

#include <cstdint>
#include <functional>

class SharedRandom {
public:
    SharedRandom();

    // A uniform draw in [0, 1), in steps of 2^-24.
    float Rnd();
    // floor(Rnd() * n): a whole number from 0 to n - 1; n must be positive.
    std::int32_t Whole(std::int32_t n);
    // Mixes the time of day (from the time-of-day source) into the current state.
    void Randomize();
    // Replaces the state: the same seed gives the same draws.
    void Seed(std::uint64_t seed);
    // The clock Randomize reads, in seconds since midnight. The default is the real local time
    // of day; the start-up injects the virtual clock for scripted runs.
    void SetTimeOfDaySource(std::function<float()> source);

private:
    std::uint64_t Next();

    std::uint64_t state_ = 0;
    std::function<float()> timeOfDay_;
};
