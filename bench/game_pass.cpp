// One whole pass of the game with a crowd, as the main loop runs it but without presenting:
// the world tick, the back buffer cleared, the camera placed on its orbit, then the scene tick
// (rotations, the gather and the render into the 640 x 480 back buffer, dithered). The
// standard world is built by the main form's own set-up, with the camera of the game, and
// ticked by its own world tick; 1,000
// bodies are spawned as the U key spawns them, one per pass at (0, 500, 0) while the world
// runs, then they live 200 passes before the timing starts. The world is built once and
// shared by both cases, so the second case sees a crowd that has lived longer.
//
// Cases: the threaded device with 2 workers, and with the game's own count (one per core the
// process may use). For the 2-core figure run it under `taskset -c 0,1`.
// Targets: a pass under 33 ms on 2 cores, under 16 ms with 8 cores or more.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "bench/support/standard_world.h"
#include "render/d3drmm.h"
#include "render/raster/color_buffer.h"
#include "render/scene/device.h"
#include "render/scene/root.h"
#include "render/scene/viewport.h"

namespace {

constexpr int kBodies = 1000;
constexpr int kLivingPasses = 200;
constexpr int kWidth = 640;
constexpr int kHeight = 480;

double MillisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The standard world and its crowd, built once: spawning and living draw nothing, as no
// viewport exists yet.
StandardWorld& World() {
    static StandardWorld world(0);
    static const bool lived = [] {
        world.SpawnAsTheGame(kBodies);
        for (int i = 0; i < kLivingPasses; ++i) world.Tick();
        return true;
    }();
    static_cast<void>(lived);
    return world;
}

// The main loop's pass without the events and the flip; the times of its two big steps are
// added to worldMs and renderMs.
void Pass(StandardWorld& world, ColorBuffer& backBuffer, double& worldMs, double& renderMs) {
    auto start = std::chrono::steady_clock::now();
    world.Earth();
    worldMs += MillisecondsSince(start);
    start = std::chrono::steady_clock::now();
    std::fill(backBuffer.Pixels().begin(), backBuffer.Pixels().end(), Rgb565(0));
    world.Draw();
    renderMs += MillisecondsSince(start);
}

// Argument: the device's worker count, 0 for the game's own.
void BM_GamePass(benchmark::State& state) {
    StandardWorld& world = World();
    auto backBuffer = std::make_shared<ColorBuffer>(kWidth, kHeight);
    const int workers = int(state.range(0));
    const auto device = workers == 0
                            ? std::make_shared<Device>(RasterDevice::Threaded, *backBuffer, backBuffer)
                            : std::make_shared<Device>(RasterDevice::Threaded, *backBuffer, backBuffer, workers);
    device->SetDither(1);
    const auto viewport = D3dRMm::RetainedRoot()->CreateViewport(device, D3dRMm::CameraFrame(), 0, 0, kWidth, kHeight);
    viewport->SetBack(3000);
    double worldMs = 0, renderMs = 0;
    for (auto _ : state) {
        Pass(world, *backBuffer, worldMs, renderMs);
        benchmark::DoNotOptimize(backBuffer->Pixels().data());
    }
    const double passes = double(state.iterations());
    state.counters["workers"] = device->Pipeline().WorkerCount();
    state.counters["world_ms"] = worldMs / passes;
    state.counters["render_ms"] = renderMs / passes;
    state.counters["triangles"] = double(viewport->LastStatistics().trianglesIn);
    state.counters["drawn"] = double(viewport->LastStatistics().drawn);
}
BENCHMARK(BM_GamePass)
    ->ArgName("workers")
    ->Arg(2)
    ->Arg(0)
    ->Iterations(300)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
