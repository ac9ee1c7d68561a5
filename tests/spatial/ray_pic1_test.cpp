// The ray picker: what its two searches look at, in which coordinates they answer, and how its
// public fields behave across a sequence of hits and misses.

#include <gtest/gtest.h>

#include "spatial/ray_pic1.h"
#include "tests/spatial/scene_fixture.h"

namespace {

class RayPic1Test : public SceneFixture {};

TEST_F(RayPic1Test, FreshPickerAndMissesReportNothing) {
    AddFlatGround(0, 10);
    RayPic1 picker;
    EXPECT_EQ(picker.VpositionX, 0.0f);
    EXPECT_EQ(picker.VpositionY, 0.0f);
    EXPECT_EQ(picker.VpositionZ, 0.0f);
    EXPECT_FALSE(picker.NonZero);

    picker.SetPos(Vector(50, 10, 50));  // beside the ground
    picker.SetDir(Vector(0, -1, 0));
    EXPECT_EQ(picker.FindFrame(D3dRMm::SceneFrame(), "World"), nullptr);
    EXPECT_FALSE(picker.NonZero);
    EXPECT_EQ(picker.GetErstFrame(D3dRMm::SceneFrame()), nullptr);
    EXPECT_FALSE(picker.NonZero);
    ExpectNear(Vector(picker.VpositionX, picker.VpositionY, picker.VpositionZ), Vector(0, 0, 0), 0);
}

TEST_F(RayPic1Test, FieldsAreOverwrittenOnSuccessAndKeptOnFailure) {
    AddFlatGround(5, 10, 0, 0, "World");
    AddFlatGround(-7, 10, 100, 0, "World");
    struct Step {
        const char* what;
        Vector origin;
        bool found;
        Vector position;  // the fields after the step
    };
    const Step steps[] = {
        {"hit the first ground", {1, 50, 2}, true, {1, 5, 2}},
        {"miss: the fields stay", {50, 50, 0}, false, {1, 5, 2}},
        {"hit the second ground", {103, 50, -4}, true, {103, -7, -4}},
        {"miss again", {-50, 50, 0}, false, {103, -7, -4}},
    };
    for (const bool byBox : {false, true}) {
        RayPic1 picker;
        picker.SetDir(Vector(0, -3, 0));
        for (const auto& s : steps) {
            picker.SetPos(s.origin);
            const FramePtr frame =
                byBox ? picker.GetErstFrame(D3dRMm::SceneFrame()) : picker.FindFrame(D3dRMm::SceneFrame(), "World");
            const char* search = byBox ? "GetErstFrame" : "FindFrame";
            EXPECT_EQ(frame != nullptr, s.found) << search << ": " << s.what;
            EXPECT_EQ(picker.NonZero, s.found) << search << ": " << s.what;
            ExpectNear(Vector(picker.VpositionX, picker.VpositionY, picker.VpositionZ), s.position);
        }
    }
}

TEST_F(RayPic1Test, FindFrameSkipsHitsWithoutTheNameAndReportsTheNamedHit) {
    auto world = AddFlatGround(0, 20);
    AddCube(D3dRMm::SceneFrame(), 0, 10, 0, 2);  // in front of the ground, unnamed
    RayPic1 picker;
    picker.SetPos(Vector(0.5f, 30, -0.5f));
    picker.SetDir(Vector(0, -1, 0));
    EXPECT_EQ(picker.FindFrame(D3dRMm::SceneFrame(), "World"), world);
    EXPECT_TRUE(picker.NonZero);
    ExpectNear(Vector(picker.VpositionX, picker.VpositionY, picker.VpositionZ), Vector(0.5f, 0, -0.5f));

    EXPECT_EQ(picker.FindFrame(D3dRMm::SceneFrame(), "WORLD"), nullptr);
    EXPECT_FALSE(picker.NonZero);
}

TEST_F(RayPic1Test, SearchesOnlyBelowRefAndAnswersInRefsCoordinates) {
    auto& root = *D3dRMm::RetainedRoot();
    // ref: moved and scaled by 2, with a cube of half size 1 in the scene at its origin (the
    // cube's frame keeps its scene size when it joins ref).
    auto ref = root.CreateFrame(D3dRMm::SceneFrame());
    ref->AddScale(Combine::Replace, 2, 2, 2);
    ref->SetPosition(D3dRMm::SceneFrame(), 10, 20, 30);
    AddCube(ref, 0, 0, 0, 1);
    // Something else on the same line, outside ref.
    AddCube(D3dRMm::SceneFrame(), 10, 40, 30, 2);

    RayPic1 picker;
    picker.SetPos(Vector(0, 0, 0));  // ref's origin, inside its box
    picker.SetDir(Vector(0, 2, 0));
    EXPECT_EQ(picker.GetErstFrame(ref), ref);  // the first frame of the path is the search root
    EXPECT_TRUE(picker.NonZero);
    // A ray starting inside a box reports where it leaves it: 1 above ref's origin in the
    // scene, which is 0.5 in ref's (scaled) coordinates.
    ExpectNear(Vector(picker.VpositionX, picker.VpositionY, picker.VpositionZ), Vector(0, 0.5f, 0));

    // Aimed away from ref's content it finds nothing, though the scene has a cube on that line.
    picker.SetPos(Vector(0, 5, 0));
    EXPECT_EQ(picker.GetErstFrame(ref), nullptr);
    EXPECT_FALSE(picker.NonZero);
    EXPECT_NE(D3dRMm::SceneFrame()->RayPick(ref, Ray{{0, 2, 0}, {0, 5, 0}}, kPickBoundingBoxes)->GetSize(), 0);
}

}  // namespace
