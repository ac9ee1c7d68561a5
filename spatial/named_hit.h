#pragma once
// NamedHit: what a search for a named frame along a ray found: the frame (none when the ray
// met no such frame) and the hit point in scene coordinates.

#include "render/scene/frame.h"
#include "render/scene/vector.h"

struct NamedHit {
    FramePtr frame;
    Vector position{0.0f, 0.0f, 0.0f};
};
