// The orbit camera: where Turn puts the camera frame (in the reference's coordinates) for a
// table of orbit settings, that it aims at the target without roll, and that it does nothing
// before it has a reference and a target.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include <glm/geometric.hpp>

#include "spatial/virtual_camera.h"
#include "tests/spatial/scene_fixture.h"

namespace {

// Checks the orbit against a torso frame that is moved and turned, so that mixing up scene and
// reference coordinates shows. SetUpOrbit makes the torso both reference and target; a test then
// adjusts the settings, calls Turn and reads the shared camera frame. Settings take effect only at
// Turn, and the scene, torso and camera frame are made anew for each test.
class VirtualCameraTest : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        // A torso somewhere in the scene, turned so that its axes differ from the scene's.
        tors = D3dRMm::RetainedRoot()->CreateFrame(D3dRMm::SceneFrame());
        tors->SetPosition(D3dRMm::SceneFrame(), 10, 513, -20);
        tors->SetOrientation(D3dRMm::SceneFrame(), 1, 0, 1, 0, 1, 0);
    }
    // The world set-up's orbit.
    void SetUpOrbit(VirtualCamera& camera) {
        camera.SetLen(100);
        camera.SetArcxy(0.0);
        camera.SetArcxz(1.6);
        camera.SetReference(tors);
        camera.SetTarget(tors);
    }
    FramePtr tors;
};

// The expected points follow x = len * cos(arcxz), y = len * sin(arcxy), z = len * sin(arcxz). For
// the set-up values that is 100 * cos(1.6) = -2.920, 0 and 100 * sin(1.6) = 99.957.
TEST_F(VirtualCameraTest, PositionsInTheReferencesCoordinates) {
    const double twoPi = 2.0 * std::acos(-1.0);
    struct Case {
        const char* what;
        std::function<void(VirtualCamera&)> adjust;
        Vector expected;
    };
    const Case cases[] = {
        {"set-up values", [](VirtualCamera&) {}, {-2.920f, 0, 99.957f}},
        {"lifted: the horizontal radius stays 100",
         [](VirtualCamera& c) { c.SetArcxy(0.1); },
         {-2.920f, 9.983f, 99.957f}},
        {"on the reference's +x axis",
         [](VirtualCamera& c) {
             c.SetArcxz(0);
             c.SetArcxy(0);
         },
         {100, 0, 0}},
        {"negative length mirrors all three coordinates",
         [](VirtualCamera& c) {
             // With arcxy at 0.1 and a length of -14, y is -14 * sin(0.1) = -1.39767, and x and z
             // change sign in the same way.
             c.PludArcxY(0.1);
             for (int i = 0; i < 19; ++i) c.PlusL(-6);  // 100 - 114 = -14
         },
         {0.40879f, -1.39767f, -13.99403f}},
        {"azimuth past two pi",
         [](VirtualCamera& c) {
             // The azimuth reaches 7.9, past two pi (about 6.283), so the camera must stand where
             // 1.617 would put it.
             for (int i = 0; i < 63; ++i) c.PludArcxZ(0.1);  // 1.6 + 6.3
         },
         {static_cast<float>(100 * std::cos(1.6 + 6.3 - twoPi)), 0,
          static_cast<float>(100 * std::sin(1.6 + 6.3 - twoPi))}},
    };
    for (const auto& c : cases) {
        VirtualCamera camera;
        SetUpOrbit(camera);
        // Runs after SetUpOrbit, so a case changes only the settings it names and keeps the rest.
        c.adjust(camera);
        camera.Turn();
        SCOPED_TRACE(c.what);
        ExpectNear(D3dRMm::CameraFrame()->GetPosition(tors), c.expected, 2e-3f);

        // Aimed at the target, and never rolled: its x axis stays level.
        Vector dir;
        Vector up;
        D3dRMm::CameraFrame()->GetOrientation(D3dRMm::SceneFrame(), dir, up);
        const Vector toTarget = glm::normalize(tors->GetPosition(D3dRMm::SceneFrame()) -
                                               D3dRMm::CameraFrame()->GetPosition(D3dRMm::SceneFrame()));
        ExpectNear(dir, toTarget, 1e-4f);
        // The cross product of up and dir is the camera's x axis; with no y part it is level. An
        // upside-down camera would pass this too, so the next check demands that up points
        // upwards.
        EXPECT_NEAR(glm::cross(up, dir).y, 0.0f, 1e-5f);
        EXPECT_GT(up.y, 0.0f);
    }
}

TEST_F(VirtualCameraTest, SettersOnlyStoreAndAccessorsReadBack) {
    VirtualCamera camera;
    SetUpOrbit(camera);
    camera.Turn();
    const Vector before = D3dRMm::CameraFrame()->GetPosition(D3dRMm::SceneFrame());
    camera.PlusL(6);
    camera.PludArcxZ(-0.1);
    camera.PludArcxY(0.05);
    // A tolerance of 0 demands the very same position, so even a small move by a setter fails.
    ExpectNear(D3dRMm::CameraFrame()->GetPosition(D3dRMm::SceneFrame()), before, 0);  // nothing moved yet
    EXPECT_EQ(camera.Len(), 106);
    EXPECT_DOUBLE_EQ(camera.Arcxz(), 1.6 - 0.1);
    EXPECT_DOUBLE_EQ(camera.Arcxy(), 0.05);
}

TEST_F(VirtualCameraTest, FollowsTheReferenceWhenItMoves) {
    VirtualCamera camera;
    SetUpOrbit(camera);
    camera.Turn();
    // The torso gets a new place and a new facing, yet the expected point stays the same because
    // it is given in the torso's own coordinates.
    tors->SetPosition(D3dRMm::SceneFrame(), -300, 40, 700);
    tors->SetOrientation(D3dRMm::SceneFrame(), 0, 0, -1, 0, 1, 0);
    camera.Turn();
    ExpectNear(D3dRMm::CameraFrame()->GetPosition(tors), Vector(-2.920f, 0, 99.957f), 2e-3f);
}

TEST_F(VirtualCameraTest, TurnDoesNothingWithoutReferenceAndTarget) {
    // A known starting place, so that any move by Turn shows in the comparison below.
    D3dRMm::CameraFrame()->SetPosition(D3dRMm::SceneFrame(), 1, 2, 3);
    const std::function<void(VirtualCamera&)> partial[] = {
        [](VirtualCamera&) {},
        [this](VirtualCamera& c) { c.SetReference(tors); },
        [this](VirtualCamera& c) { c.SetTarget(tors); },
    };
    for (const auto& setUp : partial) {
        VirtualCamera camera;
        camera.SetLen(100);
        setUp(camera);
        EXPECT_NO_THROW(camera.Turn());
        ExpectNear(D3dRMm::CameraFrame()->GetPosition(D3dRMm::SceneFrame()), Vector(1, 2, 3), 0);
    }
}

}  // namespace
