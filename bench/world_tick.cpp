// The world tick with many non-player bodies, and spawning a body. The standard world (the
// real terrain with its 30 trees, the house, the cube, the arrow, 50 items and the man) is
// built by the main form's own set-up, without a window. Each timed tick is the main form's
// own world tick plus the scene tick that turns the rotating frames (no viewport exists, so
// nothing is rendered).
//
// Two crowds:
// - scattered: the bodies stand on the terrain, spread over it, and are measured while they
//   are hungry (from their 90th tick on), when each tick of each body costs the most ray
//   picks: its fall and, while it walks, the way-ahead probe and the step (a body with
//   another torso on its probe ray stays put, so crowds step less);
// - spawned as the game spawns them: one body per tick at (0, 500, 0), as U held down does,
//   so that they all fall onto one spot and crowd round it; several per tick for crowds over
//   1,000 so that building one takes 1,000 ticks. The random generator is seeded, and its
//   clock runs, as in `walker --headless --seed 1` (16 ms a pass from 1 s after midnight), so
//   that the crowd lives as it does in the game's crowd measurement. Measured over the first 100
//   ticks after the last spawn, the same ticks in every run (a tick costs more or less as the
//   crowd moves): the crowd then streams towards the food, the busiest time of its life.
//
// Targets on one core: a tick with 100 scattered bodies under 1 ms, with 1,000 under 10 ms;
// a tick with 1,000 spawned bodies under 2 ms, with 3,000 under 3.5 times that (linear);
// spawning a body (construction and GEG) under 0.2 ms. A ground query and a body's way-ahead
// probe cost about the same with 0 bodies as with 10,000 round the spot.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "bench/support/standard_world.h"
#include "characters/npc_body.h"
#include "spatial/functions.h"

namespace {

constexpr int kFirstHungryTick = 90;
constexpr int kLastMeasuredTick = 300;  // then the world is built afresh
constexpr int kMeasuredLivingTicks = 100;

std::unique_ptr<StandardWorld> HungryWorld(int bodyCount) {
    auto world = std::make_unique<StandardWorld>(bodyCount);
    while (world->Ticks() < kFirstHungryTick) world->Tick();
    return world;
}

std::unique_ptr<StandardWorld> SpawnedWorld(int bodyCount) {
    auto world = std::make_unique<StandardWorld>(0, nullptr, StandardWorld::Time::AsTheGame);
    world->SpawnAsTheGame(bodyCount);
    return world;
}

// Ticks the world and counts what its bodies did; makes the world afresh with make after
// lastTick ticks, untimed.
template <typename Make>
void MeasureTicks(benchmark::State& state, Make make, int lastTick) {
    const int bodyCount = static_cast<int>(state.range(0));
    auto world = make(bodyCount);
    const int firstTick = world->Ticks();
    std::vector<std::int32_t> poses(static_cast<std::size_t>(bodyCount), 0);
    std::int64_t seeking = 0;  // bodies looking for an item after a tick
    std::int64_t stepped = 0;  // bodies that took a step in a tick
    for (auto _ : state) {
        if (world->Ticks() >= firstTick + lastTick) {
            state.PauseTiming();
            world.reset();  // one game at a time: the old one goes before the new one is made
            world = make(bodyCount);
            state.ResumeTiming();
        }
        world->Tick();
        for (std::size_t i = 0; i < poses.size(); ++i) {
            const NpcBody& body = *world->Bodies()[i];
            seeking += body.State() != NpcBody::Activity::Idle;
            stepped += body.PoseIndex1() != poses[i];
            poses[i] = body.PoseIndex1();
        }
    }
    const double bodyTicks = static_cast<double>(state.iterations()) * std::max(1, bodyCount);
    state.counters["seeking%"] = 100.0 * static_cast<double>(seeking) / bodyTicks;
    state.counters["stepping%"] = 100.0 * static_cast<double>(stepped) / bodyTicks;
}

void BM_WorldTick(benchmark::State& state) { MeasureTicks(state, HungryWorld, kLastMeasuredTick - kFirstHungryTick); }
BENCHMARK(BM_WorldTick)->ArgName("bodies")->Arg(0)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_WorldTickSpawned(benchmark::State& state) { MeasureTicks(state, SpawnedWorld, kMeasuredLivingTicks); }
BENCHMARK(BM_WorldTickSpawned)
    ->ArgName("bodies")
    ->Arg(100)
    ->Arg(1000)
    ->Arg(3000)
    ->Arg(10000)
    ->Iterations(kMeasuredLivingTicks)
    ->Unit(benchmark::kMillisecond);

// The two rays a body casts most, in a spawned crowd: the ground query straight down through
// the spot where every body landed, and a body's way-ahead probe (the ray looking for a
// torso), cast by every body of the crowd in turn.
void BM_GroundQueryInCrowd(benchmark::State& state) {
    const auto world = SpawnedWorld(static_cast<int>(state.range(0)));
    float sum = 0.0f;
    for (auto _ : state) sum += Functions::GetHeight(0.0f, 600.0f, 0.0f, 0.0f, -1.0f, 0.0f, "World");
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_GroundQueryInCrowd)->ArgName("bodies")->Arg(0)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_WayAheadProbeInCrowd(benchmark::State& state) {
    const auto world = SpawnedWorld(static_cast<int>(state.range(0)));
    const auto& bodies = world->Bodies();
    std::size_t next = 0;
    std::int64_t blocked = 0;
    for (auto _ : state) {
        blocked += !bodies[next]->Push();
        next = next + 1 < bodies.size() ? next + 1 : 0;
    }
    state.counters["blocked%"] = 100.0 * static_cast<double>(blocked) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_WayAheadProbeInCrowd)->ArgName("bodies")->Arg(1)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Spawning as the U key does: a new body built at (0, 500, 0) in the standard world.
void BM_SpawnBody(benchmark::State& state) {
    StandardWorld world(0);
    std::vector<std::unique_ptr<NpcBody>> spawned;
    spawned.reserve(1 << 16);
    for (auto _ : state) {
        spawned.push_back(std::make_unique<NpcBody>());
        spawned.back()->GEG(0, 500, 0);
    }
    benchmark::DoNotOptimize(spawned.data());
}
BENCHMARK(BM_SpawnBody)->Unit(benchmark::kMicrosecond);

}  // namespace
