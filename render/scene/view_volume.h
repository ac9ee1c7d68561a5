#pragma once
// ViewVolume: the six planes of a viewport's view in camera coordinates (x right, y up, z
// forward): the front and back planes and the four sides through the camera and the
// viewport's edges. It tells which camera-space boxes cannot put a pixel on the screen, so the
// triangles inside them need not be handed to the rasterizer at all.

#include "render/scene/box.h"

class ViewVolume {
public:
    // The viewport is width x height pixels, focal pixels per unit of x / z and y / z.
    ViewVolume(float front, float back, int width, int height, float focal);

    // True when the box lies wholly in front of the front plane, beyond the back plane or
    // beyond one of the side planes, by more than the rounding of its corners: then nothing
    // in it covers a pixel centre of the viewport.
    bool Excludes(const Box& box) const;
    // True when the box lies wholly inside all six planes, by more than the rounding of its
    // corners: then no box within it, moved into camera space by the same transform, is
    // excluded.
    bool Holds(const Box& box) const;

private:
    double front_, back_;
    double halfWidth_;   // of the view, in x per unit of z
    double halfHeight_;  // in y per unit of z
};
