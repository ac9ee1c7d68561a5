// The arrow marker: its four faces, the roll of SetArcxz, sinking with a nonzero speed and the
// caption written from its self-pick.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <glm/geometric.hpp>

#include "tests/world/world_fixture.h"
#include "world/arrow.h"

namespace {

class ArrowTest : public WorldFixture {};

TEST_F(ArrowTest, FourFacesBarColouredHeadDefault) {
    Arrow arrow;
    EXPECT_EQ(arrow.GetFrame()->GetParent(), D3dRMm::SceneFrame());
    const auto mesh = OnlyVisual(arrow.GetFrame());
    // An assertion that ends the test here, because the lines below dereference mesh.
    ASSERT_NE(mesh, nullptr);
    // Faces 0 and 1 are the same bar rectangle with the corners in opposite order, one for each
    // side. Faces 2 and 3 do the same for the head's triangle.
    const std::vector<std::vector<Vector>> corners = {
        {{0, 0.01f, 0}, {0, -0.01f, 0}, {3, -0.01f, 0}, {3, 0.01f, 0}},
        {{3, 0.01f, 0}, {3, -0.01f, 0}, {0, -0.01f, 0}, {0, 0.01f, 0}},
        {{0, 0.09f, 0}, {0.3f, 0, 0}, {0, -0.1f, 0}},
        {{0, 0.09f, 0}, {0, -0.1f, 0}, {0.3f, 0, 0}},
    };
    const Vector colors[] = {{1, 0.7f, 0.2f}, {1, 0.7f, 0.2f}, {1, 1, 1}, {1, 1, 1}};
    ASSERT_EQ(mesh->GetFaceCount(), 4);
    for (int f = 0; f < 4; ++f) {
        const auto& face = mesh->GetFace(f);
        std::vector<Vector> actual;
        for (int v = 0; v < face->GetVertexCount(); ++v) actual.push_back(face->GetVertex(v));
        EXPECT_EQ(actual, corners[static_cast<std::size_t>(f)]) << "face " << f;
        EXPECT_EQ(face->GetColor(), colors[f]) << "face " << f;
    }
}

TEST_F(ArrowTest, SetArcxzReplacesTheUpVectorsX) {
    struct Case {
        const char* what;
        std::vector<double> calls;
        Vector up;
    };
    const float r = 1.0f / std::sqrt(2.0f);
    // Each call sets the x of the current up vector and normalises it. From (0, 1, 0), a first 1.0
    // gives (1, 1, 0), which becomes (r, r, 0). A second 1.0 gives (1, r, 0), about (0.816, 0.577,
    // 0). A 0.0 instead gives (0, r, 0), which is upright again; adding to x would have kept the
    // roll.
    const Case cases[] = {
        {"the start orientation rolled 45 degrees", {1.0}, {r, r, 0}},
        {"again: a little further", {1.0, 1.0}, glm::normalize(Vector(1, r, 0))},
        {"back to upright", {1.0, 0.0}, {0, 1, 0}},
        {"the other way", {-1.0}, {-r, r, 0}},
    };
    for (const auto& c : cases) {
        // A new arrow for each case, since the roll carries over from call to call.
        Arrow arrow;
        arrow.SetCenter(7, 10, 0);
        for (const double a : c.calls) arrow.SetArcxz(a);
        Vector dir;
        Vector up;
        arrow.GetFrame()->GetOrientation(D3dRMm::SceneFrame(), dir, up);
        SCOPED_TRACE(c.what);
        ExpectNear(dir, Vector(0, 0, 1), 1e-5f);
        ExpectNear(up, c.up, 1e-5f);
        ExpectNear(arrow.GetFrame()->GetPosition(D3dRMm::SceneFrame()), Vector(7, 10, 0), 1e-5f);
    }
}

TEST_F(ArrowTest, CaptionFromTheSelfPickAtTheStart) {
    Arrow arrow;
    arrow.SetCenter(7, 10, 0);
    // The tolerance of 0 asks for the exact position.
    ExpectNear(arrow.GetFrame()->GetPosition(D3dRMm::SceneFrame()), Vector(7, 10, 0), 0);
    arrow.Turn();
    // The ray from the arrow's origin up its own y axis leaves its box at the head's top.
    EXPECT_EQ(D3dRMm::MainCaption(), "0   0.09   0");
}

// The self-pick is in the arrow's own coordinates, so no roll or sinking shows in it, not even
// as a rounding bit.
TEST_F(ArrowTest, CaptionIsInTheArrowsOwnCoordinatesWhenRolledAndSinking) {
    Arrow arrow;
    arrow.SetCenter(7, 10, 0);
    arrow.SetSpeed(1);
    for (int rolls = 1; rolls <= 8; ++rolls) {
        // Repeated calls keep rolling the arrow further: the up vector's y is 1 / sqrt(n + 1)
        // after n rolls, so the eighth leaves 1/3, a roll of about 70.5 degrees.
        arrow.SetArcxz(1);
        // Puts the arrow back at its start, as the 40 ticks of a round sink it by 40 * 0.2 = 8
        // units.
        arrow.SetCenter(7, 10, 0);
        for (int tick = 0; tick < 40; ++tick) {
            arrow.Turn();
            ASSERT_EQ(D3dRMm::MainCaption(), "0   0.09   0") << rolls << " rolls, tick " << tick;
        }
    }
}

TEST_F(ArrowTest, SinksPointTwoPerTickOnceSpeedIsNonzero) {
    struct Case {
        const char* what;
        double speed;
        float drop;  // after five ticks
    };
    // Five ticks of 0.2 make a drop of 1.0 for any nonzero speed.
    const Case cases[] = {
        {"speed 0: never moves", 0.0, 0.0f},
        {"speed 1", 1.0, 1.0f},
        {"the size does not matter", 0.001, 1.0f},
        {"nor the sign", -5.0, 1.0f},
    };
    for (const auto& c : cases) {
        Arrow arrow;
        arrow.SetCenter(7, 10, 0);
        arrow.SetSpeed(c.speed);
        // The speed is still returned as it was set, although its size and sign do not affect the
        // drop.
        EXPECT_EQ(arrow.Speed(), c.speed);
        for (int i = 0; i < 5; ++i) arrow.Turn();
        SCOPED_TRACE(c.what);
        ExpectNear(arrow.GetFrame()->GetPosition(D3dRMm::SceneFrame()), Vector(7, 10 - c.drop, 0), 1e-5f);
    }
}

TEST_F(ArrowTest, SinksAlongItsOwnRolledAxis) {
    Arrow arrow;
    arrow.SetArcxz(1);
    arrow.SetCenter(7, 10, 0);
    arrow.SetSpeed(1);
    arrow.Turn();
    // After the roll the arrow's own y axis is (1, 1, 0) / sqrt(2). Sinking 0.2 along it takes
    // about 0.141 off both x and y, giving (6.859, 9.859, 0); sinking along the scene's y axis
    // would leave x at 7.
    const float step = 0.2f / std::sqrt(2.0f);
    ExpectNear(arrow.GetFrame()->GetPosition(D3dRMm::SceneFrame()), Vector(7 - step, 10 - step, 0), 1e-5f);
}

}  // namespace
