#pragma once
// TriangleBvh: a bounding volume hierarchy over a triangle list, for ray picks against large
// meshes (the terrain) and for skipping the leaves of them that lie outside a view. It keeps
// only indices into the caller's triangle list; the caller passes the same list to every query.

#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

#include "render/scene/box.h"

struct MeshTriangle;

// A ray against one triangle, both sides: the ray parameter t >= 0 and the barycentric
// weights of corners 1 and 2. False when the ray misses or runs in the triangle's plane.
bool IntersectTriangle(const glm::vec3& origin, const glm::vec3& dir, const glm::vec3& a, const glm::vec3& b,
                       const glm::vec3& c, float& t, float& b1, float& b2);

class TriangleBvh {
public:
    static constexpr std::size_t kMinTriangles = 32;  // smaller meshes are tested triangle by triangle

    void Build(const std::vector<MeshTriangle>& triangles);
    bool Empty() const { return nodes_.empty(); }

    // Calls visit(triangleIndex, tMax) for every triangle in a leaf whose box the ray meets for
    // some t in [0, tMax]; visit returns the new tMax (tMax unchanged keeps looking everywhere).
    template <typename Visit>
    void Traverse(const glm::vec3& origin, const glm::vec3& dir, float tMax, Visit&& visit) const {
        if (nodes_.empty()) return;
        const glm::vec3 inverseDir = 1.0f / dir;
        std::uint32_t stack[64];
        int top = 0;
        stack[top++] = 0;
        while (top > 0) {
            const Node& node = nodes_[stack[--top]];
            float enter = 0.0f;
            float leave = 0.0f;
            if (!node.box.Intersect(origin, inverseDir, 0.0f, tMax, enter, leave)) continue;
            if (node.IsLeaf()) {
                const std::uint32_t end = node.first + node.Count();
                for (std::uint32_t i = node.first; i < end; ++i) tMax = visit(order_[i], tMax);
                continue;
            }
            // The child on the ray's side of the split first, so that tMax shrinks early.
            if (dir[node.Axis()] < 0.0f) {
                stack[top++] = node.first;
                stack[top++] = node.Right();
            } else {
                stack[top++] = node.Right();
                stack[top++] = node.first;
            }
        }
    }

    // Calls visit(triangleIndex) for every triangle in each leaf whose box keep(box) accepts,
    // as does the box of every node above it (a rejected node's subtree is skipped).
    template <typename Keep, typename Visit>
    void VisitWhere(Keep&& keep, Visit&& visit) const {
        if (nodes_.empty()) return;
        std::uint32_t stack[64];
        int top = 0;
        stack[top++] = 0;
        while (top > 0) {
            const Node& node = nodes_[stack[--top]];
            if (!keep(node.box)) continue;
            if (node.IsLeaf()) {
                const std::uint32_t end = node.first + node.Count();
                for (std::uint32_t i = node.first; i < end; ++i) visit(order_[i]);
                continue;
            }
            stack[top++] = node.Right();
            stack[top++] = node.first;
        }
    }

private:
    // 32 bytes: a leaf has kLeaf set in more and its triangle count below it; an inner node
    // has its right child's index in the low 29 bits and its split axis above them.
    struct Node {
        Box box;
        std::uint32_t first = 0;  // leaf: first index into order_; inner: index of the left child
        std::uint32_t more = 0;
        static constexpr std::uint32_t kLeaf = 0x80000000u;
        bool IsLeaf() const { return (more & kLeaf) != 0; }
        std::uint32_t Count() const { return more & ~kLeaf; }
        std::uint32_t Right() const { return more & 0x1FFFFFFFu; }
        int Axis() const { return int((more >> 29) & 3u); }
    };
    static_assert(sizeof(Node) == 32, "a hierarchy node fills half a cache line");
    std::uint32_t BuildNode(std::vector<glm::vec3>& centres, const std::vector<MeshTriangle>& triangles,
                            std::uint32_t first, std::uint32_t count);

    std::vector<Node> nodes_;
    std::vector<std::uint32_t> order_;
};
