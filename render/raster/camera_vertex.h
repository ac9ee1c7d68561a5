#pragma once
// CameraVertex: one corner of a triangle in camera space (x right, y up, z forward, left-handed,
// the camera at the origin), with its texture coordinates.

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

struct CameraVertex {
    glm::vec3 position;
    glm::vec2 uv;
};
static_assert(sizeof(CameraVertex) == 20, "a camera vertex is five floats");
