#pragma once
// ScreenTriangle: one triangle ready for the raster stage, made by TriangleSetup. Corners are in
// fixed point, 1/256 pixel, relative to the viewport's top-left corner (y down), clockwise on
// screen, with a positive area. The attributes are planes over the viewport in pixels, given at
// corner 0 with their x and y gradients: w = 1/z, s = u * texture width / z and t = v *
// texture height / z, all affine on screen, so texturing is perspective-correct.

#include <cstdint>
#include <cstring>

#include "render/raster/texture_image.h"

inline constexpr int kSubpixelBits = 8;
inline constexpr int kSubpixelScale = 1 << kSubpixelBits;

struct AttributePlane {
    float atOrigin;  // the value at corner 0
    float dx;        // change per pixel to the right
    float dy;        // change per pixel down
};

struct ScreenTriangle {
    std::int32_t x[3];
    std::int32_t y[3];
    AttributePlane w;
    AttributePlane s;
    AttributePlane t;
    std::int16_t rowBegin;  // viewport rows [rowBegin, rowEnd) hold every pixel centre it covers
    std::int16_t rowEnd;
    std::uint16_t red;  // colour multipliers, 0..256 (256 = full)
    std::uint16_t green;
    std::uint16_t blue;
    const TextureImage* texture;  // null: the colour alone

    // Corner 0 in pixels. Exact: the corners lie within 2^23 subpixels of the origin, which a
    // float holds exactly, and dividing by 256 only moves the point.
    float OriginX() const { return float(x[0]) * (1.0f / kSubpixelScale); }
    float OriginY() const { return float(y[0]) * (1.0f / kSubpixelScale); }
};
// Whether two screen triangles cover the same pixels at the same depths: the same corners and
// depth plane, bit for bit.
inline bool SameCornersAndDepth(const ScreenTriangle& a, const ScreenTriangle& b) {
    return std::memcmp(a.x, b.x, sizeof(a.x)) == 0 && std::memcmp(a.y, b.y, sizeof(a.y)) == 0 &&
           std::memcmp(&a.w, &b.w, sizeof(a.w)) == 0;
}

// A crowd's frame holds a hundred thousand of these at once: keep them small (80 bytes with
// 64-bit pointers, 76 with the browser's 32-bit ones).
static_assert(sizeof(ScreenTriangle) == 72 + sizeof(const TextureImage*),
              "the raster stage keeps a frame of these records: keep them small");
