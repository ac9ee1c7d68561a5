#pragma once
// CameraTriangle: what the scene hands the rasterizer for one face. The corners are in camera
// space; the triangle shows when they run clockwise as the camera sees them. The colour is the
// face colour times the ambient light, 0..1 per channel (values outside are clamped). A
// null texture draws the colour alone; the texture is owned by the caller and must outlive
// the render call.

#include <span>

#include <glm/vec3.hpp>

#include "render/raster/camera_vertex.h"
#include "render/raster/texture_image.h"

struct CameraTriangle {
    CameraVertex corner[3];
    glm::vec3 color{1.0f, 1.0f, 1.0f};
    const TextureImage* texture = nullptr;
};
static_assert(sizeof(CameraTriangle) == 72 + sizeof(const TextureImage*),
              "three corners, a colour and a texture pointer");

// Triangles handed over in consecutive lists: they are drawn in the lists' order, each list in
// its own order, and numbered (in errors) through all of them.
using TriangleBatches = std::span<const std::span<const CameraTriangle>>;
