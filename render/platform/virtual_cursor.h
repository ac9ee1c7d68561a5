#pragma once
// VirtualCursor: the cursor the game reads and places, in display coordinates of the
// 640 x 480 mode (x right, y down, origin top-left; 320, 240 is the centre). It always lies
// on the display: every placement and motion is clamped to 0..639 and 0..479. The real mouse
// drives it through relative motion (the event queue), so it works whether or not the system
// lets a program move the real pointer; the real pointer itself is hidden and held by the
// window while it has the focus.

#include "render/platform/display_size.h"

struct CursorPoint {
    int x = 0;
    int y = 0;
    bool operator==(const CursorPoint&) const = default;
};

class VirtualCursor {
public:
    // Starts at the centre of the display, where the mouse look is at rest.
    VirtualCursor() = default;

    CursorPoint GetCursorPos() const { return position_; }
    // Places the cursor at (x, y), clamped to the display.
    void SetCursorPos(int x, int y);
    // Adds relative mouse motion, then clamps to the display.
    void MoveBy(int dx, int dy);

private:
    CursorPoint position_{kDisplayWidth / 2, kDisplayHeight / 2};
};
