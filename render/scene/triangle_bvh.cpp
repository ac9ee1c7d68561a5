/*
 * Tests rays against single triangles and builds the hierarchy that narrows down which triangles
 * need testing. Build fills order_ with triangle indices, and BuildNode permutes them in place
 * while appending nodes to nodes_, so each leaf is a run of order_. The triangle list itself stays
 * unmoved, and the stored indices hold only while it does.
 */
#include "render/scene/triangle_bvh.h"

#include <algorithm>
#include <cmath>

#include <string>

#include <glm/geometric.hpp>

#include "render/platform_error.h"

#include "render/scene/mesh_geometry.h"

bool IntersectTriangle(const glm::vec3& origin, const glm::vec3& dir, const glm::vec3& a, const glm::vec3& b,
                       const glm::vec3& c, float& t, float& b1, float& b2) {
    const glm::vec3 edge1 = b - a;
    const glm::vec3 edge2 = c - a;
    const glm::vec3 p = glm::cross(dir, edge2);
    const float det = glm::dot(edge1, p);
    // A determinant near zero means the ray is parallel to the plane or the triangle has no area;
    // dividing by it would blow up.
    if (std::abs(det) < 1e-12f) return false;
    const float inverseDet = 1.0f / det;
    const glm::vec3 s = origin - a;
    b1 = glm::dot(s, p) * inverseDet;
    if (b1 < 0.0f || b1 > 1.0f) return false;
    const glm::vec3 q = glm::cross(s, edge1);
    b2 = glm::dot(dir, q) * inverseDet;
    // With b1 already at least 0, the sum test also rejects b2 above 1.
    if (b2 < 0.0f || b1 + b2 > 1.0f) return false;
    t = glm::dot(edge2, q) * inverseDet;
    return t >= 0.0f;
}

void TriangleBvh::Build(const std::vector<MeshTriangle>& triangles) {
    nodes_.clear();
    order_.clear();
    // Returning after the clears leaves Empty() true, even if an earlier Build had filled the
    // hierarchy.
    if (triangles.size() < kMinTriangles) return;
    if (triangles.size() >= (1u << 28))
        throw PlatformError("a mesh of " + std::to_string(triangles.size()) + " triangles is too large to pick");
    std::vector<glm::vec3> centres(triangles.size());
    order_.resize(triangles.size());
    for (std::size_t i = 0; i < triangles.size(); ++i) {
        const auto& tri = triangles[i];
        centres[i] = (tri.corner[0] + tri.corner[1] + tri.corner[2]) / 3.0f;
        order_[i] = static_cast<std::uint32_t>(i);
    }
    nodes_.reserve(triangles.size());
    BuildNode(centres, triangles, 0, static_cast<std::uint32_t>(triangles.size()));
}

std::uint32_t TriangleBvh::BuildNode(std::vector<glm::vec3>& centres, const std::vector<MeshTriangle>& triangles,
                                     std::uint32_t first, std::uint32_t count) {
    constexpr std::uint32_t kLeafSize = 4;
    const auto index = static_cast<std::uint32_t>(nodes_.size());
    // The slot is taken before the children's, so the root is node 0, where the queries start.
    nodes_.push_back({});
    Box box;
    Box centreBox;
    for (std::uint32_t i = first; i < first + count; ++i) {
        const auto& tri = triangles[order_[i]];
        for (const auto& corner : tri.corner) box.Add(corner);
        centreBox.Add(centres[order_[i]]);
    }
    nodes_[index].box = box;
    if (count <= kLeafSize) {
        nodes_[index].first = first;
        nodes_[index].more = Node::kLeaf | count;
        return index;
    }
    const glm::vec3 extent = centreBox.max - centreBox.min;
    int axis = 0;
    if (extent.y > extent[axis]) axis = 1;
    if (extent.z > extent[axis]) axis = 2;
    const std::uint32_t half = count / 2;
    // Splitting by count keeps both halves non-empty even when all centres coincide: 33 triangles
    // give 16 and 17. Depth thus grows with the logarithm of the count, well within the queries'
    // 64-entry stacks.
    std::nth_element(order_.begin() + first, order_.begin() + first + half, order_.begin() + first + count,
                     [&](std::uint32_t l, std::uint32_t r) { return centres[l][axis] < centres[r][axis]; });
    const std::uint32_t left = BuildNode(centres, triangles, first, half);
    const std::uint32_t right = BuildNode(centres, triangles, first + half, count - half);
    nodes_[index].first = left;
    // Axis 2 with right child 5 gives 0x40000005; bit 31 stays clear, marking an inner node.
    nodes_[index].more = right | (std::uint32_t(axis) << 29);
    return index;
}
