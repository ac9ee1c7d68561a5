#pragma once
// Small builders for rasterizer tests: triangles and quads in camera space, textures, renders
// through either device, and the camera-space point that projects to a given screen point.

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "render/raster/camera_triangle.h"
#include "render/raster/color_buffer.h"
#include "render/raster/projection.h"
#include "render/raster/render_pipeline.h"

namespace raster_test {

inline CameraTriangle Triangle(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 color = {1, 1, 1},
                               const TextureImage* texture = nullptr, glm::vec2 ua = {0, 0}, glm::vec2 ub = {0, 0},
                               glm::vec2 uc = {0, 0}) {
    return CameraTriangle{{{a, ua}, {b, ub}, {c, uc}}, color, texture};
}

// True when the corners run clockwise as the camera sees them.
inline bool FrontFacing(glm::vec3 a, glm::vec3 b, glm::vec3 c) { return glm::dot(glm::cross(b - a, c - a), a) < 0.0f; }

// Quad a b c d (clockwise as seen) as the triangles a b c and a c d, with texture coordinates
// ua .. ud at the corners.
inline void AddQuad(std::vector<CameraTriangle>& out, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d,
                    glm::vec3 color, const TextureImage* texture = nullptr, glm::vec2 ua = {0, 0},
                    glm::vec2 ub = {1, 0}, glm::vec2 uc = {1, 1}, glm::vec2 ud = {0, 1}) {
    out.push_back(Triangle(a, b, c, color, texture, ua, ub, uc));
    out.push_back(Triangle(a, c, d, color, texture, ua, uc, ud));
}

// A size x size checkerboard of cells x cells squares in the two colours (0x00RRGGBB).
inline TextureImage Checkerboard(int size, int cells, std::uint32_t first, std::uint32_t second) {
    TextureImage texture{size, size, std::vector<std::uint32_t>(std::size_t(size) * std::size_t(size))};
    const int cell = size / cells;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            texture.texels[std::size_t(y * size + x)] = ((x / cell + y / cell) % 2 == 0) ? first : second;
        }
    }
    return texture;
}

// The camera-space point at depth z that projects to screen point (px, py) of the projection
// (pixels, relative to the viewport's top-left corner).
inline glm::vec3 Unproject(const Projection& projection, double px, double py, double z) {
    return glm::vec3(float((px - projection.width * 0.5) * z / projection.focal),
                     float((projection.height * 0.5 - py) * z / projection.focal), float(z));
}

inline ColorBuffer Filled(int width, int height, Rgb565 value) {
    ColorBuffer buffer(width, height);
    std::fill(buffer.Pixels().begin(), buffer.Pixels().end(), value);
    return buffer;
}

// Renders with the reference device into a buffer of the projection's size filled with `background`.
inline ColorBuffer Render(const std::vector<CameraTriangle>& triangles, const Projection& projection,
                          Dither dither = Dither::Off, Rgb565 background = 0) {
    ColorBuffer buffer = Filled(projection.left + projection.width, projection.top + projection.height, background);
    RenderPipeline pipeline(RasterDevice::Reference);
    pipeline.Render(triangles, projection, buffer, dither);
    return buffer;
}

}  // namespace raster_test
