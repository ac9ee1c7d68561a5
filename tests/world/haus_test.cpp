// The house on the flat fixture: stood on the named ground below its placement point (the ray
// starts exactly there), at -1 where there is none, and never ground itself.

#include <gtest/gtest.h>

#include "tests/world/world_fixture.h"
#include "world/haus.h"
#include "world/world_state.h"

namespace {

class HausTest : public WorldFixture {};

TEST_F(HausTest, HouseStandsOnTheNamedGroundOrAtMinusOne) {
    struct Case {
        const char* what;
        Vector at;
        const char* grund;
        float expectedY;
    };
    const Case cases[] = {
        {"on the ground", {10, 400, 10}, "World", 40},
        {"the ray starts at y28 exactly: below the surface finds nothing", {10, 39, 10}, "World", -1},
        {"off the ground", {300, 400, 10}, "World", -1},
        {"a ground name no frame carries", {10, 400, 10}, "Erde", -1},
    };
    for (const auto& c : cases) {
        FreshScene();
        AddFlatGround(40, 100);
        WorldHouse().GEG(c.at.x, c.at.y, c.at.z, c.grund);
        EXPECT_EQ(WorldHouse().Position(), Vector(c.at.x, c.expectedY, c.at.z)) << c.what;
    }
    // The house is no ground: a query from above it still reports the ground.
    EXPECT_EQ(Functions::GetHeight(10, 400, 10, 0, -1, 0, "World"), 40.0f);
}

}  // namespace
