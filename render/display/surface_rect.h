#pragma once
// SurfaceRect: a rectangle of surface pixels, left and top inclusive, right and bottom
// exclusive (the fill of 0, 0, width, height covers the whole surface).

struct SurfaceRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};
