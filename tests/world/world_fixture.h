#pragma once
// A fresh scene and a fresh world for every test (and every FreshScene), with the world's random
// generator on a fixed seed and a fixed time of day, so that every draw of a test repeats.

#include <gtest/gtest.h>

#include "tests/spatial/scene_fixture.h"
#include "world/global2.h"
#include "world/haus.h"
#include "world/items.h"
#include "world/shared_random.h"
#include "world/world_state.h"

class WorldFixture : public SceneFixture {
protected:
    static constexpr std::uint64_t kSeed = 20240611;
    static constexpr float kClock = 43200.5f;  // half past noon and a half second

    void FreshScene() override {
        SceneFixture::FreshScene();
        world_.emplace();
        world_->random.SetTimeOfDaySource([] { return kClock; });
        world_->random.Seed(kSeed);
    }
    void DropStates() override {
        world_.reset();
        SceneFixture::DropStates();
    }

    std::optional<WorldState> world_;
};

// The six faces of the item and cube meshes as they must be built: corners in order, colour.
struct ExpectedCubeFace {
    Vector corner[4];
    Vector color;
};
inline const ExpectedCubeFace kExpectedCubeFaces[6] = {
    {{{-2, -2, -2}, {-2, -2, 2}, {-2, 2, 2}, {-2, 2, -2}}, {1, 1, 0}},
    {{{2, 2, -2}, {2, 2, 2}, {2, -2, 2}, {2, -2, -2}}, {1, 0, 1}},
    {{{-2, -2, 2}, {2, -2, 2}, {2, 2, 2}, {-2, 2, 2}}, {0, 1, 1}},
    {{{-2, 2, -2}, {2, 2, -2}, {2, -2, -2}, {-2, -2, -2}}, {0, 1, 0}},
    {{{-2, 2, -2}, {-2, 2, 2}, {2, 2, 2}, {2, 2, -2}}, {1, 0, 0}},
    {{{2, -2, -2}, {2, -2, 2}, {-2, -2, 2}, {-2, -2, -2}}, {0, 0, 1}},
};

// The one visual of frame (fails the test when there is not exactly one).
inline MeshBuilderPtr OnlyVisual(const FramePtr& frame) {
    EXPECT_EQ(frame->Visuals().size(), 1u);
    return frame->Visuals().empty() ? nullptr : frame->Visuals().front();
}
