#pragma once
// Projection: how camera space maps onto the viewport, a rectangle of the colour buffer in
// pixels. Square pixels; screen x = left + width / 2 + focal * x / z, screen y = top +
// height / 2 - focal * y / z (y down on screen), pixel centres at +0.5. The field of view is
// fixed by focal = width: the viewport's half width is 0.5 units wide at distance 1. Nothing
// nearer than front or farther than back (camera-space z) is drawn.

struct Projection {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    float front = 1.0f;
    float back = 3000.0f;
    float focal = 0.0f;

    // The projection of a viewport with the field of view of the game's camera.
    static Projection ForViewport(int left, int top, int width, int height, float back = 3000.0f) {
        return Projection{left, top, width, height, 1.0f, back, static_cast<float>(width)};
    }
};
