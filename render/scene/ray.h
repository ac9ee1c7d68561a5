#pragma once
// Ray: the pick ray record, direction first, then origin, both in the coordinates of the
// reference frame that the pick is given. The direction need not be of unit length.

#include "render/scene/vector.h"

struct Ray {
    Vector dir{0.0f, 0.0f, 0.0f};
    Vector pos{0.0f, 0.0f, 0.0f};
};
