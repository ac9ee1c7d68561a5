// The world tick with many non-player bodies, and spawning a body. The standard world (the
// real terrain with its 30 trees, the house, the cube, the arrow, 50 items and the man) is
// built as the world set-up builds it; the bodies stand on the terrain, scattered over it,
// and are measured while they are hungry (from their 90th tick on), when each tick of each
// body costs the most ray picks: its fall and, while it walks, the way-ahead probe and the
// step (a body with another torso on its probe ray stays put, so crowds step less).
// Each timed tick is the main form's world tick plus the scene tick that turns the rotating
// frames (no viewport exists, so nothing is rendered).
//
// Targets on one core: a tick with 100 bodies under 1 ms, with 1,000 under 10 ms; spawning a
// body (construction and GEG) under 0.2 ms.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "bench/support/standard_world.h"
#include "characters/npc_body.h"

namespace {

constexpr int kFirstHungryTick = 90;
constexpr int kLastMeasuredTick = 300;  // then the world is built afresh

std::unique_ptr<StandardWorld> HungryWorld(int bodyCount) {
    auto world = std::make_unique<StandardWorld>(bodyCount);
    while (world->Ticks() < kFirstHungryTick) world->Tick();
    return world;
}

void BM_WorldTick(benchmark::State& state) {
    const int bodyCount = static_cast<int>(state.range(0));
    auto world = HungryWorld(bodyCount);
    std::vector<std::int32_t> poses(static_cast<std::size_t>(bodyCount), 0);
    std::int64_t seeking = 0;  // bodies looking for an item after a tick
    std::int64_t stepped = 0;  // bodies that took a step in a tick
    for (auto _ : state) {
        if (world->Ticks() >= kLastMeasuredTick) {
            state.PauseTiming();
            world = HungryWorld(bodyCount);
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
BENCHMARK(BM_WorldTick)->ArgName("bodies")->Arg(0)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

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
