// The cube marker: its six faces, green all round, and its sinking onto flat ground: 2 units a
// tick while its centre is at least 3 above the ground, never upwards.

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "tests/world/world_fixture.h"
#include "world/kub.h"

namespace {

class KubTest : public WorldFixture {};

TEST_F(KubTest, SixFacesShownFromOutsideAllGreen) {
    Kub kub;
    EXPECT_EQ(kub.GetFrame()->GetParent(), D3dRMm::SceneFrame());
    const auto mesh = OnlyVisual(kub.GetFrame());
    ASSERT_NE(mesh, nullptr);
    ExpectColouredCube(mesh, [](const Vector&) { return Vector(0, 1, 0); });
}

// The cube sinks while it is 3 or more above its ground. From 500 over 40 it makes 458 / 2 = 229
// moves and stops at 42, since 42 - 40 is less than 3. Started at 30 it has the ground above it,
// finds none below and uses -1, so it goes on until 0.
TEST_F(KubTest, SinksOntoTheGroundAndNeverClimbs) {
    struct Case {
        const char* what;
        Vector start;
        float restY;
        int ticksMoving;
    };
    const Case cases[] = {
        {"dropped from 500 onto ground at 40", {100, 500, 100}, 42, 229},
        {"less than 3 above the ground", {100, 42.5f, 100}, 42.5f, 0},
        {"exactly 3 above sinks once", {100, 43, 100}, 41, 1},
        {"below the ground: no ground below, sinks below 2", {100, 30, 100}, 0, 15},
        {"off the ground's footprint", {1000, 500, 100}, 0, 250},
    };
    for (const auto& c : cases) {
        FreshScene();
        AddFlatGround(40, 200, 100, 100);
        Kub kub;
        kub.SetPos(D3dRMm::SceneFrame(), c.start.x, c.start.y, c.start.z);
        SCOPED_TRACE(c.what);
        float y = c.start.y;
        int moving = 0;
        // More ticks than the longest fall of 250 needs, so the rest of them check that the cube
        // stays where it stopped.
        for (int tick = 0; tick < 400; ++tick) {
            kub.Turn();
            const Vector p = kub.GetFrame()->GetPosition(D3dRMm::SceneFrame());
            ASSERT_TRUE(p.y == y || p.y == y - 2) << "tick " << tick << ": from " << y << " to " << p.y;
            if (p.y != y) {
                // The count of moves equals the tick number only if each earlier tick moved too,
                // which rules out a pause or a late start.
                ASSERT_EQ(moving, tick) << "it stopped and started again";
                ++moving;
            }
            y = p.y;
            ExpectNear(p, Vector(c.start.x, y, c.start.z), 0);
        }
        EXPECT_EQ(y, c.restY);
        EXPECT_EQ(moving, c.ticksMoving);
    }
}

TEST_F(KubTest, SinksAlongItsOwnAxisAndPlacesRelativeToRef) {
    auto ref = D3dRMm::RetainedRoot()->CreateFrame(D3dRMm::SceneFrame());
    ref->SetPosition(D3dRMm::SceneFrame(), 10, 0, 0);
    Kub kub;
    kub.SetPos(ref, 0, 300, 5);
    ExpectNear(kub.GetFrame()->GetPosition(D3dRMm::SceneFrame()), Vector(10, 300, 5));
    kub.GetFrame()->SetOrientation(D3dRMm::SceneFrame(), 0, 0, 1, 1, 1, 0);  // rolled 45 degrees
    kub.Turn();
    // After the roll the cube's own down points equally towards -x and -y. A step of 2 along it is
    // about 1.414 on each axis, taking (10, 300, 5) to about (8.586, 298.586, 5).
    const float step = 2.0f / std::sqrt(2.0f);
    ExpectNear(kub.GetFrame()->GetPosition(D3dRMm::SceneFrame()), Vector(10 - step, 300 - step, 5));
}

}  // namespace
