#pragma once
// A fresh scene and a fresh world for every test (and every FreshScene), with the world's random
// generator on a fixed seed and a fixed time of day, so that every draw of a test repeats.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <tuple>

#include <glm/geometric.hpp>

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

// The side of the cube a face of the item and cube meshes lies on, as its outward axis (one
// coordinate +-1; zero when the test fails): the face must be a square of the 4-unit cube about
// the mesh origin, its corners at +-2, each next to the one before, and wound to show from
// outside: (corner 1 - corner 0) x (corner 2 - corner 0) points away from the centre.
inline Vector OutwardSide(const FacePtr& face) {
    EXPECT_EQ(face->GetVertexCount(), 4);
    if (face->GetVertexCount() != 4) return Vector(0);
    Vector corner[4];
    for (int v = 0; v < 4; ++v) {
        corner[v] = face->GetVertex(v);
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_EQ(std::abs(corner[v][axis]), 2.0f) << "corner " << v << " is not a corner of the cube";
        }
    }
    for (int v = 0; v < 4; ++v) {
        const Vector edge = corner[(v + 1) % 4] - corner[v];
        EXPECT_EQ(glm::dot(edge, edge), 16.0f) << "corners " << v << " and " << (v + 1) % 4 << " are not neighbours";
    }
    const Vector normal = glm::cross(corner[1] - corner[0], corner[2] - corner[0]);
    const Vector centre = (corner[0] + corner[1] + corner[2] + corner[3]) * 0.25f;
    EXPECT_GT(glm::dot(normal, centre), 0.0f) << "the face shows from inside the cube";
    return centre * 0.5f;  // a side's centre lies 2 out along its axis
}

// The colour of each side of the coloured cube, by its outward axis: x yellow and magenta,
// z cyan and green, y red and blue (negative side first).
inline Vector SideColor(const Vector& outward) {
    if (outward == Vector(-1, 0, 0)) return {1, 1, 0};
    if (outward == Vector(1, 0, 0)) return {1, 0, 1};
    if (outward == Vector(0, 0, 1)) return {0, 1, 1};
    if (outward == Vector(0, 0, -1)) return {0, 1, 0};
    if (outward == Vector(0, 1, 0)) return {1, 0, 0};
    if (outward == Vector(0, -1, 0)) return {0, 0, 1};
    ADD_FAILURE() << "no side of the cube faces (" << outward.x << ", " << outward.y << ", " << outward.z << ")";
    return Vector(0);
}

// The item and cube meshes: six faces, one on each side of the cube, each shown from outside
// and of the colour colorOf gives its side.
inline void ExpectColouredCube(const MeshBuilderPtr& mesh, const std::function<Vector(const Vector&)>& colorOf) {
    ASSERT_EQ(mesh->GetFaceCount(), 6);
    std::set<std::tuple<float, float, float>> sides;
    for (int f = 0; f < 6; ++f) {
        SCOPED_TRACE("face " + std::to_string(f));
        const Vector side = OutwardSide(mesh->GetFace(f));
        sides.insert({side.x, side.y, side.z});
        EXPECT_EQ(mesh->GetFace(f)->GetColor(), colorOf(side));
    }
    EXPECT_EQ(sides.size(), 6u) << "two faces on one side";
}

// The one visual of frame (fails the test when there is not exactly one).
inline MeshBuilderPtr OnlyVisual(const FramePtr& frame) {
    EXPECT_EQ(frame->Visuals().size(), 1u);
    return frame->Visuals().empty() ? nullptr : frame->Visuals().front();
}
