// Whole-scene ray picks straight down, as the game casts them for every body, item and the
// cube: a textured heightfield of 8,000 faces with 150 small visuals on it, then with a
// thousand bodies of ten parts more that all move between batches of picks.

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "render/scene/frame.h"
#include "render/scene/pick_array.h"
#include "render/scene/root.h"
#include "tests/support/test_meshes.h"

namespace {

// Builds cells x cells squares, each split along the diagonal from (x0, z0) to (x1, z1) into two
// faces wound the same way. The heights lie between 30 - 20 = 10 and 30 + 20 = 50.
MeshBuilderPtr Heightfield(Root& root, int cells, float size) {
    auto mesh = root.CreateMeshBuilder();
    auto height = [](float x, float z) { return 20.0f * std::sin(x * 0.01f) * std::cos(z * 0.013f) + 30.0f; };
    const float step = size / float(cells);
    for (int i = 0; i < cells; ++i) {
        for (int j = 0; j < cells; ++j) {
            const float x0 = float(i) * step, z0 = float(j) * step, x1 = x0 + step, z1 = z0 + step;
            auto a = root.CreateFace();
            a->AddVertex(x0, height(x0, z0), z0);
            a->AddVertex(x0, height(x0, z1), z1);
            a->AddVertex(x1, height(x1, z1), z1);
            mesh->AddFace(a);
            auto b = root.CreateFace();
            b->AddVertex(x0, height(x0, z0), z0);
            b->AddVertex(x1, height(x1, z1), z1);
            b->AddVertex(x1, height(x1, z0), z0);
            mesh->AddFace(b);
        }
    }
    return mesh;
}

// root is declared before scene because scene's initializer uses it. One generator with a fixed
// seed places the visuals and then the picks, so each run starts from the same sequence.
struct PickScene {
    Root root;
    FramePtr scene = root.CreateFrame(nullptr);
    std::vector<FramePtr> torsos;
    std::mt19937 random{42};
    std::uniform_real_distribution<float> place{0.0f, 1000.0f};

    explicit PickScene(int bodies) {
        auto terrain = root.CreateFrame(scene);
        terrain->SetName("World");
        terrain->AddVisual(Heightfield(root, 63, 1000.0f));  // 63 x 63 x 2 = 7,938 faces
        auto cube = CubeMesh(root, 2);
        for (int i = 0; i < 150; ++i) {  // trees, items, the cube, the house's parts
            auto frame = root.CreateFrame(scene);
            frame->SetPosition(scene, place(random), 40, place(random));
            frame->AddVisual(cube);
        }
        for (int b = 0; b < bodies; ++b) {
            auto torso = root.CreateFrame(scene);
            torso->SetName("Tors");
            torso->SetPosition(scene, place(random), 60, place(random));
            torso->AddVisual(cube);
            for (int part = 0; part < 9; ++part) {
                auto limb = root.CreateFrame(torso);
                // Sets the nine limbs out in a 3 x 3 grid around the torso: part 5 gets x = 2 * 2
                // - 2 = 2 and y = 1 * 4 - 4 = 0. As children they follow the torso when it moves.
                limb->SetPosition(torso, float(part % 3) * 2 - 2, float(part / 3) * 4 - 4, 0);
                limb->AddVisual(cube);
            }
            torsos.push_back(torso);
        }
    }

    void PickBatch(benchmark::State& state, int count) {
        for (int i = 0; i < count; ++i) {
            // The ray is given as direction, then origin: straight down from y = 500, well above
            // the terrain, at a random x and z within its 1000 x 1000 square.
            const auto picks =
                scene->RayPick(scene, Ray{{0, -1, 0}, {place(random), 500, place(random)}}, kPickNearestPrimitive);
            benchmark::DoNotOptimize(picks->GetSize());
        }
        // SetItemsProcessed replaces the total, so each batch adds to what is already there.
        state.SetItemsProcessed(state.items_processed() + count);
    }
};

void BM_PickTerrainAndSmallVisuals(benchmark::State& state) {
    PickScene world(0);
    for (auto _ : state) world.PickBatch(state, 1);
    state.counters["picks/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PickTerrainAndSmallVisuals);

// Each iteration moves every body one step (as a world tick does) and then casts 1,000 picks.
void BM_PickWithAThousandMovingBodies(benchmark::State& state) {
    PickScene world(1000);
    std::uniform_real_distribution<float> step(-1.0f, 1.0f);
    for (auto _ : state) {
        // Positioned relative to itself, a torso moves on from where it stands, by up to 1 in x
        // and in z. The moves are inside the timed loop, so the rate below includes their cost.
        for (auto& torso : world.torsos) torso->SetPosition(torso, step(world.random), 0, step(world.random));
        world.PickBatch(state, 1000);
    }
    state.counters["picks/s"] = benchmark::Counter(double(state.iterations()) * 1000.0, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PickWithAThousandMovingBodies)->Unit(benchmark::kMillisecond);

}  // namespace
