// Distances, frame positions and the ground query: the query finds the named frame behind
// whatever lies in front of it, matches names exactly, and reports -1 with no found frame
// when nothing named lies along the ray.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "spatial/functions.h"
#include "tests/spatial/scene_fixture.h"

namespace {

struct DistanceCase {
    const char* what;
    Vector a;
    Vector b;
    double expected;
};

TEST(GetDistance, TableOfCases) {
    const DistanceCase cases[] = {
        {"3-4-5 triangle", {0, 0, 0}, {3, 4, 0}, 5.0},
        {"a point to itself", {7.5f, -2, 1e6f}, {7.5f, -2, 1e6f}, 0.0},
        {"all three axes", {1, 2, 3}, {-1, -2, -3}, std::sqrt(56.0)},
        // The root is taken in double precision...
        {"root in double", {1, 1, 0}, {0, 0, 0}, std::sqrt(2.0)},
        // ...but each difference is rounded to single first: 1e8 + 1 is not a single.
        {"differences in single", {1e8f, 0, 0}, {-1, 0, 0}, 1e8},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(Functions::GetDistance(c.a, c.b), c.expected) << c.what;
        EXPECT_DOUBLE_EQ(Functions::GetDistance(c.b, c.a), c.expected) << c.what << " (swapped)";
    }
}

class FunctionsTest : public SceneFixture {};

TEST_F(FunctionsTest, FrameDistanceUsesScenePositionsOfNestedFrames) {
    auto& root = *D3dRMm::RetainedRoot();
    auto parent = root.CreateFrame(D3dRMm::SceneFrame());
    parent->AddScale(Combine::Replace, 2, 2, 2);
    parent->SetPosition(D3dRMm::SceneFrame(), 100, 0, 0);
    auto child = root.CreateFrame(parent);
    child->SetPosition(parent, 1.5f, 2, 0);  // (103, 4, 0) in the scene
    auto other = root.CreateFrame(D3dRMm::SceneFrame());
    other->SetPosition(D3dRMm::SceneFrame(), 100, 0, 0);
    EXPECT_FLOAT_EQ(Functions::GetFrameDistance(child, other), 5.0f);
    EXPECT_FLOAT_EQ(Functions::GetFrameDistance(other, child), 5.0f);
}

TEST_F(FunctionsTest, PosXIsInTheReferenceFramesCoordinates) {
    auto& root = *D3dRMm::RetainedRoot();
    // A reference facing scene +x: its own x axis then points along scene -z.
    auto ref = root.CreateFrame(D3dRMm::SceneFrame());
    ref->SetPosition(D3dRMm::SceneFrame(), 5, 0, 0);
    ref->SetOrientation(D3dRMm::SceneFrame(), 1, 0, 0, 0, 1, 0);
    struct Case {
        Vector scenePos;
        float expectedX;
    };
    const Case cases[] = {{{5, 0, 10}, -10}, {{5, 3, -4}, 4}, {{50, 0, 0}, 0}};
    for (const auto& c : cases) {
        auto frame = root.CreateFrame(D3dRMm::SceneFrame());
        frame->SetPosition(D3dRMm::SceneFrame(), c.scenePos.x, c.scenePos.y, c.scenePos.z);
        EXPECT_NEAR(Functions::GetPosX(frame, ref), c.expectedX, 1e-4f)
            << "frame at " << c.scenePos.x << ", " << c.scenePos.y << ", " << c.scenePos.z;
    }
}

// Terrain like the real one: a "World" frame scaled by 15 whose surface lies at 37.5, with an
// unnamed cube hanging between the query point and the surface.
class GroundQueryTest : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        auto& root = *D3dRMm::RetainedRoot();
        world = root.CreateFrame(D3dRMm::SceneFrame());
        world->SetName("World");
        world->AddScale(Combine::Replace, 15, 15, 15);
        world->SetPosition(D3dRMm::SceneFrame(), 0, 37.5f, 200);
        auto mesh = root.CreateMeshBuilder();
        auto face = root.CreateFace();
        face->AddVertex(-10, 0, -10);
        face->AddVertex(-10, 0, 10);
        face->AddVertex(10, 0, 10);
        face->AddVertex(10, 0, -10);
        mesh->AddFace(face);
        world->AddVisual(mesh);
        blocker = AddCube(D3dRMm::SceneFrame(), 0, 100, 200, 2);
    }
    FramePtr world;
    FramePtr blocker;
};

TEST_F(GroundQueryTest, FindsTheTerrainBehindAnotherObject) {
    // A level surface answers its own height exactly, through the frame's scale of 15.
    EXPECT_EQ(Functions::GetHeight(0, 500, 200, 0, -1, 0, "World"), 37.5f);
    EXPECT_EQ(Functions::FindNamed(Vector(0, 500, 200), Vector(0, -1, 0), "World").frame, world);
    // Off centre, and with a longer direction vector: the same surface.
    EXPECT_EQ(Functions::GetHeight(-140, 300, 60, 0, -4, 0, "World"), 37.5f);
    EXPECT_EQ(Functions::FindNamed(Vector(-140, 300, 60), Vector(0, -4, 0), "World").frame, world);
}

TEST_F(GroundQueryTest, GroundBelowLooksStraightDownUnderWorld) {
    // Through the blocking cube above the terrain, as GetHeight does.
    EXPECT_EQ(Functions::GroundBelow(Vector(0, 500, 200)), 37.5f);
    EXPECT_EQ(Functions::FindNamed(Vector(0, 500, 200), Vector(0, -1, 0), "World").frame, world);
    // From below the terrain, and off its footprint: nothing.
    EXPECT_EQ(Functions::GroundBelow(Vector(0, 37, 200)), -1.0f);
    EXPECT_EQ(Functions::FindNamed(Vector(0, 37, 200), Vector(0, -1, 0), "World").frame, nullptr);
    EXPECT_EQ(Functions::GroundBelow(Vector(151, 500, 200)), -1.0f);
}

TEST_F(GroundQueryTest, MissesGiveMinusOneAndNoFrame) {
    struct Case {
        const char* what;
        Vector origin;
        Vector dir;
        const char* name;
    };
    const Case cases[] = {
        {"a name differing only in letter case", {0, 500, 200}, {0, -1, 0}, "world"},
        {"a name no frame carries", {0, 500, 200}, {0, -1, 0}, "Ground"},
        {"from below the terrain", {0, 37, 200}, {0, -1, 0}, "World"},
        {"terrain behind the origin", {0, 500, 200}, {0, 1, 0}, "World"},
        {"off the terrain's footprint", {151, 500, 200}, {0, -1, 0}, "World"},
    };
    for (const auto& c : cases) {
        // A successful query first: nothing of it may carry over into the miss.
        ASSERT_EQ(Functions::GetHeight(0, 500, 200, 0, -1, 0, "World"), 37.5f);
        ASSERT_EQ(Functions::FindNamed(Vector(0, 500, 200), Vector(0, -1, 0), "World").frame, world);
        EXPECT_EQ(Functions::GetHeight(c.origin.x, c.origin.y, c.origin.z, c.dir.x, c.dir.y, c.dir.z, c.name), -1.0f)
            << c.what;
        EXPECT_EQ(Functions::FindNamed(c.origin, c.dir, c.name).frame, nullptr) << c.what;
    }
}

TEST_F(GroundQueryTest, NearestNamedSurfaceWins) {
    // A second, lower "World" surface: the one nearer to the origin counts.
    AddFlatGround(10, 200, 0, 200, "World");
    EXPECT_EQ(Functions::GetHeight(0, 500, 200, 0, -1, 0, "World"), 37.5f);
    EXPECT_EQ(Functions::FindNamed(Vector(0, 500, 200), Vector(0, -1, 0), "World").frame, world);
    // From between the two surfaces only the lower one lies ahead.
    EXPECT_FLOAT_EQ(Functions::GetHeight(0, 30, 200, 0, -1, 0, "World"), 10.0f);
    EXPECT_NE(Functions::FindNamed(Vector(0, 30, 200), Vector(0, -1, 0), "World").frame, world);
}

TEST_F(FunctionsTest, NamedFrameAboveTheMeshesFrameIsFound) {
    // A loaded model puts its meshes in child frames; the named frame above them is on the path.
    auto& root = *D3dRMm::RetainedRoot();
    auto named = root.CreateFrame(D3dRMm::SceneFrame());
    named->SetName("World");
    auto part = AddCube(named, 0, 20, 0, 5);
    part->SetName("Part");
    EXPECT_FLOAT_EQ(Functions::GetHeight(0, 100, 0, 0, -1, 0, "World"), 25.0f);
    EXPECT_EQ(Functions::FindNamed(Vector(0, 100, 0), Vector(0, -1, 0), "World").frame, named);
    EXPECT_FLOAT_EQ(Functions::GetHeight(0, 100, 0, 0, -1, 0, "Part"), 25.0f);
    EXPECT_EQ(Functions::FindNamed(Vector(0, 100, 0), Vector(0, -1, 0), "Part").frame, part);
}

TEST_F(FunctionsTest, HitAtMinusOneCannotBeToldFromAMiss) {
    auto ground = AddFlatGround(-1);
    EXPECT_EQ(Functions::GetHeight(0, 50, 0, 0, -1, 0, "World"), -1.0f);
    // Found, but the value reads as "no ground".
    EXPECT_EQ(Functions::FindNamed(Vector(0, 50, 0), Vector(0, -1, 0), "World").frame, ground);
}

TEST_F(FunctionsTest, HitZFindsTheNamedBodyAheadPastOthers) {
    // A body's torso at z 20 (faces at 18 and 22) and an unnamed cube in front of it at z 40.
    auto tors = AddCube(D3dRMm::SceneFrame(), 0, 10, 20, 2);
    tors->SetName("Tors");
    AddCube(D3dRMm::SceneFrame(), 0, 10, 40, 2);
    EXPECT_FLOAT_EQ(Functions::GetHitZ(0, 10, 50, 0, 0, -30, "Tors"), 22.0f);
    EXPECT_EQ(Functions::FindNamed(Vector(0, 10, 50), Vector(0, 0, -30), "Tors").frame, tors);
    EXPECT_EQ(Functions::GetHitZ(0, 10, 50, 0, 0, 30, "Tors"), -1.0f);  // looking the other way
    EXPECT_EQ(Functions::FindNamed(Vector(0, 10, 50), Vector(0, 0, 30), "Tors").frame, nullptr);
}

}  // namespace
