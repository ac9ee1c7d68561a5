#pragma once
// PickDesc: what a pick reports of one hit, besides the frames on its path: the face and group
// index (-1 for a bounding-box hit), the hit position in the pick's reference coordinates, the
// texture coordinates there, the face normal (reference coordinates, unit length) and the
// face colour (packed 0xAARRGGBB).

#include <cstdint>

#include "render/scene/vector.h"

struct PickDesc {
    std::int32_t faceIndex = -1;
    std::int32_t groupIndex = -1;
    Vector position{0.0f, 0.0f, 0.0f};
    float u = 0.0f;
    float v = 0.0f;
    Vector normal{0.0f, 0.0f, 0.0f};
    std::uint32_t color = 0;
};
