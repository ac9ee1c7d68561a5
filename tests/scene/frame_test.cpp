// The placement rules of frames that the game relies on.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "render/platform_error.h"
#include "render/scene/frame.h"
#include "render/scene/frame_array.h"
#include "render/scene/root.h"
#include "tests/support/expect_near.h"

namespace {

constexpr float kTolerance = 1e-4f;

class FrameTest : public ::testing::Test {
protected:
    Root root;
    FramePtr scene = root.CreateFrame(nullptr);
};

TEST_F(FrameTest, PositionsAreRelativeToTheReferenceFrame) {
    auto parent = root.CreateFrame(scene);
    parent->SetPosition(scene, 10, 0, 0);
    auto child = root.CreateFrame(parent);
    child->SetPosition(parent, 0, 5, 0);
    ExpectNear(child->GetPosition(scene), {10, 5, 0});
    ExpectNear(child->GetPosition(nullptr), {10, 5, 0});
    ExpectNear(child->GetPosition(parent), {0, 5, 0});
    child->SetPosition(scene, 1, 2, 3);
    ExpectNear(child->GetPosition(parent), {-9, 2, 3});
}

TEST_F(FrameTest, SetPositionRelativeToItselfMovesAlongItsOwnAxes) {
    auto frame = root.CreateFrame(scene);
    frame->SetPosition(scene, 1, 2, 3);
    // Face +x: the frame's z axis along the scene's x axis.
    frame->SetOrientation(scene, 1, 0, 0, 0, 1, 0);
    frame->SetPosition(frame, 0, 0, -5);
    ExpectNear(frame->GetPosition(scene), {-4, 2, 3});
    frame->SetPosition(frame, 0, -1, 0);
    ExpectNear(frame->GetPosition(scene), {-4, 1, 3});
}

TEST_F(FrameTest, AddChildKeepsTheSceneplaceThenMovesWithTheParent) {
    auto parent = root.CreateFrame(scene);
    parent->SetPosition(scene, 100, 0, 0);
    parent->SetOrientation(scene, 1, 0, 0, 0, 1, 0);
    auto child = root.CreateFrame(scene);
    child->SetPosition(scene, 3, 4, 5);
    parent->AddChild(child);
    ExpectNear(child->GetPosition(scene), {3, 4, 5});
    Vector dir, up;
    child->GetOrientation(scene, dir, up);
    ExpectNear(dir, {0, 0, 1});
    ExpectNear(up, {0, 1, 0});
    parent->SetPosition(scene, 110, 0, 0);
    ExpectNear(child->GetPosition(scene), {13, 4, 5});
    // Adding a child again to the parent it has changes nothing.
    const Vector before = child->GetPosition(parent);
    parent->AddChild(child);
    ExpectNear(child->GetPosition(parent), before, 0.0f);
}

TEST_F(FrameTest, AddChildRefusesCycles) {
    auto a = root.CreateFrame(scene);
    auto b = root.CreateFrame(a);
    EXPECT_THROW(b->AddChild(a), PlatformError);
    EXPECT_THROW(a->AddChild(a), PlatformError);
}

// Each root keeps its own table of names; a frame of another root cannot join this one's tree,
// and a frame keeps its name after its root has gone.
TEST_F(FrameTest, FramesOfAnotherRootAreRefusedAndKeepTheirNamesWhenTheirRootGoes) {
    FramePtr stranger;
    {
        Root other;
        stranger = other.CreateFrame(nullptr);
        stranger->SetName("Tors");
        EXPECT_THROW(
            {
                try {
                    scene->AddChild(stranger);
                } catch (const PlatformError& e) {
                    EXPECT_STREQ(e.what(), "Frame.AddChild: the frame was made by another root");
                    throw;
                }
            },
            PlatformError);
    }
    EXPECT_EQ(stranger->GetName(), "Tors");
    EXPECT_EQ(stranger->GetParent(), nullptr);
}

TEST_F(FrameTest, DeleteChildDropsTheFrameFromTheScene) {
    auto child = root.CreateFrame(scene);
    scene->DeleteChild(child);
    EXPECT_EQ(child->GetParent(), nullptr);
    EXPECT_EQ(scene->GetChildren()->GetSize(), 0);
    EXPECT_THROW(scene->DeleteChild(child), PlatformError);
}

// The argument may be a reference into the very list the call erases from: the call must act
// on the frame it was given, not on whatever slides into that place, and never on freed memory
// (ASan reports that when the list was the frame's only owner).
TEST_F(FrameTest, DeleteChildOfAReferenceIntoItsOwnChildListDropsThatFrame) {
    const FramePtr second = root.CreateFrame(scene);
    const Frame* last = root.CreateFrame(scene).get();  // held only by the scene's child list
    ASSERT_EQ(scene->Children().size(), 2u);
    ASSERT_EQ(scene->Children().back().get(), last);

    scene->DeleteChild(scene->Children().back());
    ASSERT_EQ(scene->Children().size(), 1u);
    EXPECT_EQ(scene->Children().front().get(), second.get());
    EXPECT_EQ(second->GetParent().get(), scene.get());

    const FramePtr third = root.CreateFrame(scene);  // [second, third]
    scene->DeleteChild(scene->Children().front());
    EXPECT_EQ(second->GetParent(), nullptr);
    EXPECT_EQ(third->GetParent().get(), scene.get());
    ASSERT_EQ(scene->Children().size(), 1u);
    EXPECT_EQ(scene->Children().front().get(), third.get());
}

TEST_F(FrameTest, AddChildOfAReferenceIntoTheOldParentsListMovesThatFrame) {
    const FramePtr other = root.CreateFrame(scene);
    const FramePtr newParent = root.CreateFrame(scene);
    const FramePtr stays = root.CreateFrame(other);
    {
        const FramePtr moving = root.CreateFrame(other);
        moving->SetName("moving");
        moving->SetPosition(scene, 1, 2, 3);
        other->DeleteChild(stays);
        other->AddChild(stays);  // [moving, stays]; the list is moving's only owner below
    }
    newParent->SetPosition(scene, 10, 0, 0);
    newParent->AddChild(other->Children().front());
    ASSERT_EQ(newParent->Children().size(), 1u);
    const FramePtr moved = newParent->Children().front();
    EXPECT_EQ(moved->GetName(), "moving");
    EXPECT_EQ(moved->GetParent().get(), newParent.get());
    ExpectNear(moved->GetPosition(scene), {1, 2, 3});
    ASSERT_EQ(other->Children().size(), 1u);
    EXPECT_EQ(other->Children().front().get(), stays.get());
    EXPECT_EQ(stays->GetParent().get(), other.get());
}
TEST_F(FrameTest, GetOrientationIsUnitLengthEvenUnderScale) {
    auto frame = root.CreateFrame(scene);
    frame->AddScale(Combine::Replace, 15, 15, 15);
    frame->SetOrientation(scene, 0, 0, 3, 0, 7, 0);
    Vector dir, up;
    frame->GetOrientation(scene, dir, up);
    ExpectNear(dir, {0, 0, 1});
    ExpectNear(up, {0, 1, 0});
    // A non-perpendicular up vector is made perpendicular to the direction: a 45 degree roll.
    frame->SetOrientation(scene, 0, 0, 1, 1, 1, 0);
    frame->GetOrientation(scene, dir, up);
    ExpectNear(up, {std::sqrt(0.5f), std::sqrt(0.5f), 0});
    EXPECT_NEAR(glm::length(up), 1.0f, kTolerance);
}

TEST_F(FrameTest, AddScaleReplaceReplacesTheWholeLocalTransform) {
    auto frame = root.CreateFrame(scene);
    frame->SetPosition(scene, 5, 6, 7);
    frame->SetOrientation(scene, 1, 0, 0, 0, 1, 0);
    frame->AddScale(Combine::Replace, 15, 15, 15);
    ExpectNear(frame->GetPosition(scene), {0, 0, 0});
    auto child = root.CreateFrame(frame);
    child->SetPosition(frame, 1, 2, 3);
    ExpectNear(child->GetPosition(scene), {15, 30, 45});
    // Placing the scaled frame afterwards keeps the scale.
    frame->SetPosition(scene, 0, 0, 200);
    ExpectNear(child->GetPosition(scene), {15, 30, 245});
}

TEST_F(FrameTest, RotationIsAppliedOncePerTickAboutTheOwnOrigin) {
    auto frame = root.CreateFrame(scene);
    frame->SetPosition(scene, 10, 0, 0);
    auto marker = root.CreateFrame(frame);
    marker->SetPosition(frame, 0, 0, 1);
    frame->SetRotation(frame, 0, 1, 0, std::numbers::pi_v<float> / 2);
    ExpectNear(marker->GetPosition(scene), {10, 0, 1});  // nothing until the next Tick
    root.Tick(1.0f);
    // A positive angle about +y turns +z towards +x.
    ExpectNear(frame->GetPosition(scene), {10, 0, 0});
    ExpectNear(marker->GetPosition(scene), {11, 0, 0});
    root.Tick(1.0f);
    ExpectNear(marker->GetPosition(scene), {10, 0, -1});
}

TEST_F(FrameTest, RotationStopsForZeroAngleOrZeroAxisAndTurnsBackForANegativeAxis) {
    struct Case {
        const char* name;
        Vector axis;
        float theta;
        Vector markerAfterTick;
    };
    const Case cases[] = {
        {"zero angle", {0, 1, 0}, 0.0f, {0, 0, 1}},
        {"zero axis", {0, 0, 0}, 0.5f, {0, 0, 1}},
        {"negative axis", {0, -1, 0}, std::numbers::pi_v<float> / 2, {-1, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto frame = root.CreateFrame(scene);
        auto marker = root.CreateFrame(frame);
        marker->SetPosition(frame, 0, 0, 1);
        frame->SetRotation(frame, 0, 1, 0, 0.3f);  // a running rotation that the case replaces
        frame->SetRotation(frame, c.axis.x, c.axis.y, c.axis.z, c.theta);
        root.Tick(1.0f);
        ExpectNear(marker->GetPosition(scene), c.markerAfterTick);
    }
}

TEST_F(FrameTest, LookAtNeverRolls) {
    auto camera = root.CreateFrame(scene);
    auto target = root.CreateFrame(scene);
    target->SetPosition(scene, 0, 0, 0);
    const Vector places[] = {{-2.92f, 30.0f, 99.957f}, {100, -40, 0}, {0.5f, 10, -3}, {-50, 5, -50}};
    for (const auto& place : places) {
        camera->SetPosition(scene, place.x, place.y, place.z);
        camera->LookAt(target, scene, 0);
        Vector dir, up;
        camera->GetOrientation(scene, dir, up);
        ExpectNear(dir, glm::normalize(-place));
        // No roll: the camera's x axis stays horizontal, and its up vector points upwards.
        const Vector x = glm::cross(up, dir);
        EXPECT_NEAR(x.y, 0.0f, kTolerance);
        EXPECT_GT(up.y, 0.0f);
    }
}

TEST_F(FrameTest, OrientationRelativeToAParentTurnsWithIt) {
    auto torso = root.CreateFrame(scene);
    torso->SetOrientation(scene, 1, 0, 0, 0, 1, 0);  // facing -x
    auto thigh = root.CreateFrame(torso);
    auto knee = root.CreateFrame(thigh);
    knee->SetPosition(thigh, 0, -6, 0);
    const float a = 0.45f;
    thigh->SetOrientation(torso, 0, -std::sin(a), std::cos(a), 0, std::cos(a), std::sin(a));
    Vector dir, up;
    thigh->GetOrientation(torso, dir, up);
    ExpectNear(dir, {0, -std::sin(a), std::cos(a)});
    // The knee swings forward (towards the torso's -z, the scene's -x).
    ExpectNear(knee->GetPosition(torso), {0, -6 * std::cos(a), -6 * std::sin(a)});
    ExpectNear(knee->GetPosition(scene), {-6 * std::sin(a), -6 * std::cos(a), 0});
}

TEST_F(FrameTest, NamesAndColours) {
    auto frame = root.CreateFrame(scene);
    EXPECT_EQ(frame->GetName(), "");
    frame->SetName("Tors");
    EXPECT_EQ(frame->GetName(), "Tors");
    EXPECT_EQ(frame->GetColor(), glm::vec3(1, 1, 1));
    frame->SetColorRGB(1, 1, 1);
    EXPECT_EQ(frame->GetColor(), glm::vec3(1, 1, 1));
    frame->SetColorRGB(1, 0, 1);
    EXPECT_EQ(frame->GetColor(), glm::vec3(1, 0, 1));
    frame->SetColorRGB(1, 1, 1);
    EXPECT_EQ(frame->GetColor(), glm::vec3(1, 1, 1)) << "back to white";
}

TEST_F(FrameTest, EachFrameKeepsItsOwnNameWhateverHappensToTheTextItWasGiven) {
    auto a = root.CreateFrame(scene);
    auto b = root.CreateFrame(scene);
    std::string given = "Golowa";
    a->SetName(given);
    b->SetName(given);
    given = "changed by the caller";
    EXPECT_EQ(a->GetName(), "Golowa");
    // Renaming one frame of a shared name leaves the other's, and a name given a second time
    // reads as it did the first.
    b->SetName("Noga1");
    EXPECT_EQ(a->GetName(), "Golowa");
    EXPECT_EQ(b->GetName(), "Noga1");
    b->SetName("Golowa");
    EXPECT_EQ(b->GetName(), "Golowa");
    a->SetName("");
    EXPECT_EQ(a->GetName(), "");
    EXPECT_EQ(b->GetName(), "Golowa");
    // A long name (beyond any short-text storage) reads back whole.
    const std::string longName(200, 'x');
    a->SetName(longName);
    EXPECT_EQ(a->GetName(), longName);
}

}  // namespace
