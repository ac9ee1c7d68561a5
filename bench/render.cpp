// Rasterizer frame rate on a scene the size of the game's world, built directly as camera-space
// triangles (BM_ReferenceDevice, BM_ThreadedDevice): an 8,064-triangle textured heightfield filling most of the 640 x
// 480 view (seen from 110 units above and behind, looking 20 degrees down), 30 textured trees of 96 triangles, 50 small
// cubes and a dozen body parts. Targets: the reference device at least 300 frames/s on one core; the threaded device at
// least 3 times that with every core of an 8-core machine. BM_ThreadedSpeedup gives the threaded device's speed-up over
// the reference device from frames drawn in turn on each, which a busy shared machine slows alike (targets: 1.8 with 2
// workers, 4 with 8; with 1 worker it shows what its tiles cost).
//
// And the game's own world from its data files (BM_GameWorld), drawn as a pass draws it (the
// camera placed, the scene gathered and rasterized) on each device: the first frame, with the
// man high above the hills, and the view after his first step has put him on the ground.
// BM_GameAtScale draws the landed view, alone and with a crowd of 1,000 bodies spawned as the U
// key spawns them (around the man, in view), at render scales 1, 2 and 3 (640 x 480 to 1920 x 1440) on each device.
// Target: the threaded device draws the landed view at scale 3 in at most 8 ms on 8 cores.
//
// BM_CrowdFrame draws the game's own crowd as a player sees it after holding U: 1,000 bodies
// spawned at (0, 500, 0) one a pass, as the headless game with --seed 4 spawns them, then 200
// passes of their falling and piling, in view of the camera; on the reference device (workers
// 0) and on the threaded device with 1, 2, 4 and 8 workers, all drawing every frame (the 2 -> 8
// speed-up of the crowd's render: target 3.5). BM_LandedFrame draws the view after landing,
// with no crowd, likewise, and on the game's own threaded device (workers -1), which sizes each
// frame's share of its workers to the frame's work.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <random>
#include <thread>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "bench/support/standard_world.h"
#include "characters/character_state.h"
#include "characters/man.h"
#include "render/d3drmm.h"
#include "render/platform/window.h"
#include "render/raster/device_guids.h"
#include "render/raster/render_pipeline.h"
#include "render/scene/device.h"
#include "render/scene/root.h"
#include "render/scene/viewport.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

TextureImage MakeTexture(int size, std::uint32_t seed, std::uint32_t base) {
    std::mt19937 random(seed);
    TextureImage texture{size, size, {}};
    for (int i = 0; i < size * size; ++i) {
        const std::uint32_t noise = random() & 0x1F1F1F;
        texture.texels.push_back((base + noise) & 0xFFFFFF);
    }
    return texture;
}

class WorldScene {
public:
    WorldScene()
        : grass_(MakeTexture(128, 1, 0x306020)),
          bark_(MakeTexture(64, 2, 0x503010)),
          face_(MakeTexture(64, 3, 0xA08060)) {
        const glm::vec3 eye(450, 110 + Height(450, 50), 50);
        const glm::vec3 target(450, Height(450, 350), 350);
        view_ = glm::lookAtLH(eye, target, glm::vec3(0, 1, 0));
        BuildTerrain();
        std::mt19937 random(42);
        std::uniform_real_distribution<float> across(250, 650), along(200, 900);
        for (int i = 0; i < 30; ++i) {
            const float x = across(random), z = along(random);
            AddTree({x, Height(x, z), z});
        }
        for (int i = 0; i < 50; ++i) {
            const float x = across(random), z = along(random) * 0.6f + 100;
            AddBox({x, Height(x, z) + 1, z}, {1, 1, 1}, {0.9f, 0.3f + 0.01f * i, 0.2f}, nullptr);
        }
        const glm::vec3 body(450, Height(450, 300) + 13, 300);
        const glm::vec3 parts[12][2] = {{{0, 0, 0}, {3, 4, 2}},
                                        {{0, 6, 0}, {1.5f, 1.5f, 1.5f}},
                                        {{-1.5f, -6, 0}, {1, 3, 1}},
                                        {{1.5f, -6, 0}, {1, 3, 1}},
                                        {{-1.5f, -11, 0}, {0.8f, 2.5f, 0.8f}},
                                        {{1.5f, -11, 0}, {0.8f, 2.5f, 0.8f}},
                                        {{-4, 2, 0}, {1, 1, 1}},
                                        {{4, 2, 0}, {1, 1, 1}},
                                        {{-4.5f, -1, 0}, {0.7f, 2.5f, 0.7f}},
                                        {{4.5f, -1, 0}, {0.7f, 2.5f, 0.7f}},
                                        {{-4.5f, -5, 0}, {0.6f, 2, 0.6f}},
                                        {{4.5f, -5, 0}, {0.6f, 2, 0.6f}}};
        for (const auto& part : parts) {
            AddBox(body + part[0], part[1], {1, 1, 1}, &face_);
        }
    }

    const std::vector<CameraTriangle>& Triangles() const { return triangles_; }

private:
    static float Height(float x, float z) {
        return 20.0f * std::sin(x / 90.0f) * std::cos(z / 110.0f) + 10.0f * std::sin((x + z) / 60.0f);
    }

    // Adds a triangle of a convex solid, turned so that it faces away from `inside`.
    void AddFace(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec2 ua, glm::vec2 ub, glm::vec2 uc, glm::vec3 inside,
                 glm::vec3 color, const TextureImage* texture) {
        if (glm::dot(glm::cross(b - a, c - a), a - inside) < 0) {
            std::swap(b, c);
            std::swap(ub, uc);
        }
        const auto camera = [&](glm::vec3 p) { return glm::vec3(view_ * glm::vec4(p, 1)); };
        triangles_.push_back(CameraTriangle{{{camera(a), ua}, {camera(b), ub}, {camera(c), uc}}, color, texture});
    }

    void BuildTerrain() {
        constexpr int kColumns = 63, kRows = 64;
        const float x0 = -150, z0 = -150, extent = 1200;
        const auto point = [&](int i, int j) {
            const float x = x0 + extent * i / kColumns, z = z0 + extent * j / kRows;
            return glm::vec3(x, Height(x, z), z);
        };
        for (int j = 0; j < kRows; ++j) {
            for (int i = 0; i < kColumns; ++i) {
                const glm::vec3 a = point(i, j), b = point(i, j + 1), c = point(i + 1, j + 1), d = point(i + 1, j);
                const auto uv = [](glm::vec3 p) { return glm::vec2(p.x / 40, p.z / 40); };
                const glm::vec3 below = (a + c) * 0.5f - glm::vec3(0, 100, 0);
                AddFace(a, b, c, uv(a), uv(b), uv(c), below, {0.9f, 0.9f, 0.9f}, &grass_);
                AddFace(a, c, d, uv(a), uv(c), uv(d), below, {0.9f, 0.9f, 0.9f}, &grass_);
            }
        }
    }

    // A trunk of 8 sides (16 triangles) and a crown of two 20-sided cones (80 triangles).
    void AddTree(glm::vec3 root) {
        const auto ring = [](glm::vec3 centre, float radius, int i, int n) {
            const float angle = 6.2831853f * i / n;
            return centre + glm::vec3(radius * std::cos(angle), 0, radius * std::sin(angle));
        };
        const glm::vec3 trunkTop = root + glm::vec3(0, 12, 0);
        const glm::vec3 trunkInside = root + glm::vec3(0, 6, 0);
        for (int i = 0; i < 8; ++i) {
            const glm::vec3 a = ring(root, 1.2f, i, 8), b = ring(root, 1.2f, i + 1, 8);
            const glm::vec3 c = ring(trunkTop, 1.0f, i + 1, 8), d = ring(trunkTop, 1.0f, i, 8);
            const float u0 = i / 8.0f, u1 = (i + 1) / 8.0f;
            AddFace(a, b, c, {u0, 1}, {u1, 1}, {u1, 0}, trunkInside, {0.8f, 0.8f, 0.8f}, &bark_);
            AddFace(a, c, d, {u0, 1}, {u1, 0}, {u0, 0}, trunkInside, {0.8f, 0.8f, 0.8f}, &bark_);
        }
        const glm::vec3 crownBase = root + glm::vec3(0, 9, 0), crownTip = root + glm::vec3(0, 30, 0);
        const glm::vec3 crownInside = root + glm::vec3(0, 14, 0);
        for (int i = 0; i < 20; ++i) {
            const glm::vec3 a = ring(crownBase, 7, i, 20), b = ring(crownBase, 7, i + 1, 20);
            const float u0 = i / 20.0f, u1 = (i + 1) / 20.0f;
            AddFace(a, b, crownTip, {u0, 1}, {u1, 1}, {u0, 0}, crownInside, {0.3f, 0.8f, 0.3f}, &bark_);
            AddFace(a, b, crownBase, {u0, 1}, {u1, 1}, {0.5f, 0.5f}, crownInside + glm::vec3(0, 10, 0),
                    {0.3f, 0.7f, 0.3f}, &bark_);
            const glm::vec3 c = ring(crownBase + glm::vec3(0, 8, 0), 5, i, 20),
                            d = ring(crownBase + glm::vec3(0, 8, 0), 5, i + 1, 20);
            AddFace(c, d, crownTip + glm::vec3(0, 4, 0), {u0, 1}, {u1, 1}, {u0, 0}, crownInside + glm::vec3(0, 8, 0),
                    {0.3f, 0.9f, 0.3f}, &bark_);
            AddFace(c, d, crownBase + glm::vec3(0, 8, 0), {u0, 1}, {u1, 1}, {0.5f, 0.5f},
                    crownInside + glm::vec3(0, 18, 0), {0.3f, 0.7f, 0.3f}, &bark_);
        }
    }

    // An axis-aligned box of half sizes `half`: 12 triangles.
    void AddBox(glm::vec3 centre, glm::vec3 half, glm::vec3 color, const TextureImage* texture) {
        for (int axis = 0; axis < 3; ++axis) {
            for (const float side : {-1.0f, 1.0f}) {
                const int u = (axis + 1) % 3, v = (axis + 2) % 3;
                glm::vec3 corner[4];
                for (int k = 0; k < 4; ++k) {
                    glm::vec3 offset(0);
                    offset[axis] = side * half[axis];
                    offset[u] = ((k == 1 || k == 2) ? 1.0f : -1.0f) * half[u];
                    offset[v] = (k >= 2 ? 1.0f : -1.0f) * half[v];
                    corner[k] = centre + offset;
                }
                AddFace(corner[0], corner[1], corner[2], {0, 0}, {1, 0}, {1, 1}, centre, color, texture);
                AddFace(corner[0], corner[2], corner[3], {0, 0}, {1, 1}, {0, 1}, centre, color, texture);
            }
        }
    }

    TextureImage grass_, bark_, face_;
    glm::mat4 view_;
    std::vector<CameraTriangle> triangles_;
};

void RenderFrames(benchmark::State& state, RenderPipeline& pipeline) {
    static const WorldScene scene;
    ColorBuffer color(kWidth, kHeight);
    const Projection projection = Projection::ForViewport(0, 0, kWidth, kHeight);
    RenderStatistics statistics;
    for (auto _ : state) {
        statistics = pipeline.Render(scene.Triangles(), projection, color, Dither::On);
        benchmark::DoNotOptimize(color.Pixels().data());
    }
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["workers"] = pipeline.WorkerCount();
    state.counters["triangles"] = double(statistics.trianglesIn);
    state.counters["drawn"] = double(statistics.drawn);
    state.counters["culled"] = double(statistics.culled);
}

void BM_ReferenceDevice(benchmark::State& state) {
    RenderPipeline pipeline(RasterDevice::Reference);
    RenderFrames(state, pipeline);
}
BENCHMARK(BM_ReferenceDevice)->UseRealTime()->Unit(benchmark::kMillisecond);

// Argument 0: one worker per core.
void BM_ThreadedDevice(benchmark::State& state) {
    RenderPipeline pipeline = state.range(0) == 0 ? RenderPipeline(RasterDevice::Threaded)
                                                  : RenderPipeline(RasterDevice::Threaded, int(state.range(0)));
    RenderFrames(state, pipeline);
}
BENCHMARK(BM_ThreadedDevice)->Arg(0)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->UseRealTime()->Unit(benchmark::kMillisecond);

// The threaded device's speed-up over the reference device with the given workers, each
// iteration a frame on one then on the other, so that both see the same load of a shared
// machine: the sum of the reference's frame times over the threaded device's (the ratio the
// two benchmarks above give only on a quiet machine). Timed is the threaded device's frame.
void BM_ThreadedSpeedup(benchmark::State& state) {
    static const WorldScene scene;
    RenderPipeline reference(RasterDevice::Reference);
    RenderPipeline threaded(RasterDevice::Threaded, int(state.range(0)));
    ColorBuffer color(kWidth, kHeight);
    const Projection projection = Projection::ForViewport(0, 0, kWidth, kHeight);
    using Clock = std::chrono::steady_clock;
    Clock::duration referenceTime{};
    Clock::duration threadedTime{};
    for (auto _ : state) {
        state.PauseTiming();
        const auto before = Clock::now();
        reference.Render(scene.Triangles(), projection, color, Dither::On);
        benchmark::DoNotOptimize(color.Pixels().data());
        const auto between = Clock::now();
        state.ResumeTiming();
        threaded.Render(scene.Triangles(), projection, color, Dither::On);
        benchmark::DoNotOptimize(color.Pixels().data());
        threadedTime += Clock::now() - between;
        referenceTime += between - before;
    }
    state.counters["speedup"] =
        std::chrono::duration<double>(referenceTime).count() / std::chrono::duration<double>(threadedTime).count();
    state.counters["workers"] = threaded.WorkerCount();
}
BENCHMARK(BM_ThreadedSpeedup)
    ->ArgName("workers")
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// Argument 0: the reference device, 1: the threaded one. Argument 1: 0 the first frame, 1 the
// view after landing.
void BM_GameWorld(benchmark::State& state) {
    const auto window = std::make_shared<Window>(WindowMode::Headless);
    StandardWorld world(0, window, StandardWorld::Time::Noon,
                        std::string(state.range(0) == 0 ? kReferenceDeviceGuid : kThreadedDeviceGuid));
    if (state.range(1) == 1) PlayerBody().LeftBedro_Turn();  // the first step lands him
    for (auto _ : state) world.Draw();
    const RenderStatistics& statistics = D3dRMm::MainViewport()->LastStatistics();
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["triangles"] = double(statistics.trianglesIn);
    state.counters["drawn"] = double(statistics.drawn);
    D3dRMm::ReleaseDisplay();
}
BENCHMARK(BM_GameWorld)
    ->ArgNames({"threaded", "landed"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// Arguments: the device (0 reference, 1 threaded), the bodies spawned, the render scale.
void BM_GameAtScale(benchmark::State& state) {
    const auto window = std::make_shared<Window>(WindowMode::Headless);
    const int scale = int(state.range(2));
    const bool crowd = state.range(1) != 0;
    StandardWorld world(0, window, crowd ? StandardWorld::Time::AsTheGame : StandardWorld::Time::Noon,
                        std::string(state.range(0) == 0 ? kReferenceDeviceGuid : kThreadedDeviceGuid), scale);
    if (crowd) world.SpawnAsTheGame(int(state.range(1)));  // where the man started: around him, in view
    PlayerBody().LeftBedro_Turn();                         // the first step lands him
    for (auto _ : state) world.Draw();
    const RenderStatistics& statistics = D3dRMm::MainViewport()->LastStatistics();
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["pixels"] = double(640 * scale) * double(480 * scale);
    state.counters["triangles"] = double(statistics.trianglesIn);
    D3dRMm::ReleaseDisplay();
}
BENCHMARK(BM_GameAtScale)
    ->ArgNames({"threaded", "bodies", "scale"})
    ->ArgsProduct({{0, 1}, {0, 1000}, {1, 2, 3}})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The game's world after bodies spawned as U held spawns them and kLivingPasses passes more,
// with the camera placed for a frame, drawn by a viewport of the device the benchmark case
// makes. Its passes draw nothing: each case builds it in a few seconds.
class GameView {
public:
    static constexpr int kCrowdSeed = 4;
    static constexpr int kLivingPasses = 200;

    explicit GameView(int bodies)
        : window_(std::make_shared<Window>(WindowMode::Headless)),
          world_(0, window_, StandardWorld::Time::AsTheGame, "", 1, kCrowdSeed) {
        D3dRMm::RetainedRoot()->SetDrawing(false);  // the passes move the world, nobody sees them
        if (bodies > 0) {
            world_.SpawnAsTheGame(bodies);
        } else {
            PlayerBody().LeftBedro_Turn();  // the first step lands him
        }
        for (int pass = 0; pass < kLivingPasses; ++pass) world_.Tick();
        D3dRMm::RetainedRoot()->SetDrawing(true);
        world_.Draw();  // the camera placed
    }
    ~GameView() { D3dRMm::ReleaseDisplay(); }
    GameView(const GameView&) = delete;
    GameView& operator=(const GameView&) = delete;

    // Draws the view with a device of the kind (workers 0: the reference device; -1: the game's
    // threaded device; else the threaded device with that many workers drawing every frame).
    void Measure(benchmark::State& state, int workers) {
        const auto pixels = std::make_shared<ColorBuffer>(kWidth, kHeight);
        const auto device = workers == 0 ? std::make_shared<Device>(RasterDevice::Reference, *pixels, pixels)
                            : workers == -1
                                ? std::make_shared<Device>(RasterDevice::Threaded, *pixels, pixels)
                                : std::make_shared<Device>(RasterDevice::Threaded, *pixels, pixels, workers);
        device->SetDither(1);
        const auto viewport =
            D3dRMm::RetainedRoot()->CreateViewport(device, D3dRMm::CameraFrame(), 0, 0, kWidth, kHeight);
        viewport->SetBack(3000.0f);
        for (auto _ : state) {
            viewport->Render();
            benchmark::DoNotOptimize(pixels->Pixels().data());
        }
        const RenderStatistics& statistics = viewport->LastStatistics();
        state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
        state.counters["workers"] = device->Pipeline().LastFrameWorkers();
        state.counters["triangles"] = double(statistics.trianglesIn);
        state.counters["drawn"] = double(statistics.drawn);
        state.counters["culled"] = double(statistics.culled);
        state.counters["outside"] = double(statistics.outside);
        state.counters["bodies"] = double(world_.Bodies().size());
    }

private:
    std::shared_ptr<Window> window_;
    StandardWorld world_;
};

// The reference device (0) and the threaded device at 1, 2, 4 and 8 workers.
void ByWorkers(benchmark::internal::Benchmark* benchmark) {
    benchmark->ArgName("workers")->Arg(0)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->UseRealTime()->Unit(benchmark::kMillisecond);
}

void BM_CrowdFrame(benchmark::State& state) { GameView(1000).Measure(state, int(state.range(0))); }
BENCHMARK(BM_CrowdFrame)->Apply(ByWorkers);

void BM_LandedFrame(benchmark::State& state) { GameView(0).Measure(state, int(state.range(0))); }
BENCHMARK(BM_LandedFrame)->Apply(ByWorkers)->Arg(-1);

}  // namespace
