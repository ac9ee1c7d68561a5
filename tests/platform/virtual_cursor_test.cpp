// The virtual cursor: it starts at the centre and never leaves the 640 x 480 display.

#include <gtest/gtest.h>

#include <climits>

#include "render/platform/virtual_cursor.h"

namespace {

// Checks VirtualCursor through its position alone: where a new cursor stands, where placing or
// moving it leads, and where the next motion starts after it was stopped at an edge.
TEST(VirtualCursorTest, StartsAtTheCentre) { EXPECT_EQ(VirtualCursor().GetCursorPos(), (CursorPoint{320, 240})); }

TEST(VirtualCursorTest, PlacementsAndMotionAreClampedToTheDisplay) {
    struct Case {
        const char* what;
        CursorPoint start;
        bool place;  // SetCursorPos(x, y), else MoveBy(x, y) from start
        int x;
        int y;
        CursorPoint expected;
    };
    // The last valid point is 639, 479, so 640, 480 is already outside. In the last case 320 +
    // INT_MAX does not fit in an int, yet the result must be the right edge and not a wrapped
    // value.
    const Case cases[] = {
        {"place inside", {320, 240}, true, 400, 100, {400, 100}},
        {"place at the corners", {320, 240}, true, 639, 479, {639, 479}},
        {"place left of and above", {320, 240}, true, -5, -1, {0, 0}},
        {"place right of and below", {320, 240}, true, 640, 480, {639, 479}},
        {"place far away", {320, 240}, true, INT_MAX, INT_MIN, {639, 0}},
        {"move inside", {320, 240}, false, 80, -40, {400, 200}},
        {"move past the right and bottom edges", {600, 400}, false, 100, 100, {639, 479}},
        {"move past the left and top edges", {10, 10}, false, -11, -100, {0, 0}},
        {"move by the int limits", {320, 240}, false, INT_MAX, INT_MIN, {639, 0}},
    };
    for (const Case& c : cases) {
        VirtualCursor cursor;
        // The start goes through the same clamping, so table starts must lie on the display to be
        // taken as written.
        cursor.SetCursorPos(c.start.x, c.start.y);
        if (c.place) {
            cursor.SetCursorPos(c.x, c.y);
        } else {
            cursor.MoveBy(c.x, c.y);
        }
        EXPECT_EQ(cursor.GetCursorPos(), c.expected) << c.what;
    }
}

TEST(VirtualCursorTest, MotionAfterAClampStartsFromTheEdge) {
    VirtualCursor cursor;
    cursor.MoveBy(1000, 0);  // held at 639, the surplus is not remembered
    // Counted from 639 this gives 600; had 1320 been kept, 1281 would still be clamped to 639.
    cursor.MoveBy(-39, 0);
    EXPECT_EQ(cursor.GetCursorPos(), (CursorPoint{600, 240}));
}

}  // namespace
