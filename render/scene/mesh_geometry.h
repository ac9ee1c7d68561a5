#pragma once
// MeshGeometry: a mesh builder's faces cut into triangles (fans from each face's first
// corner), in mesh coordinates, with their bounding box and, for large meshes, a bounding
// volume hierarchy for ray picks. Built on demand by MeshBuilder and rebuilt after a change.

#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "render/scene/box.h"
#include "render/scene/triangle_bvh.h"

struct MeshTriangle {
    glm::vec3 corner[3];
    glm::vec2 uv[3];
    std::uint32_t face;  // index of the face in its builder
};

struct MeshGeometry {
    std::vector<MeshTriangle> triangles;
    std::vector<glm::vec3> faceColors;        // one per face of the builder
    std::vector<std::uint32_t> packedColors;  // the same, packed 0xFFRRGGBB
    Box box;
    TriangleBvh bvh;  // empty for small meshes: picks then test every triangle
};
