#pragma once
// Box: an axis-aligned bounding box (min and max corners) in some frame's coordinates, and the
// slab test of a ray against it. An empty box has min > max and is missed by every ray.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

struct Box {
    glm::vec3 min{std::numeric_limits<float>::max()};
    glm::vec3 max{std::numeric_limits<float>::lowest()};

    bool Empty() const { return min.x > max.x; }
    // Whether other holds the very same bits (NaNs and the signs of zeros included).
    bool SameBits(const Box& other) const { return std::memcmp(this, &other, sizeof(Box)) == 0; }
    void Add(const glm::vec3& p) {
        min = glm::min(min, p);
        max = glm::max(max, p);
    }
    void Add(const Box& other) {
        if (!other.Empty()) {
            min = glm::min(min, other.min);
            max = glm::max(max, other.max);
        }
    }
    // The box around this box's eight corners after transform m (an affine matrix).
    Box Transformed(const glm::mat4& m) const {
        Box result;
        if (Empty()) return result;
        const glm::vec3 centre = (min + max) * 0.5f;
        const glm::vec3 half = (max - min) * 0.5f;
        const glm::vec3 c = glm::vec3(m * glm::vec4(centre, 1.0f));
        const glm::vec3 e{std::abs(m[0][0]) * half.x + std::abs(m[1][0]) * half.y + std::abs(m[2][0]) * half.z,
                          std::abs(m[0][1]) * half.x + std::abs(m[1][1]) * half.y + std::abs(m[2][1]) * half.z,
                          std::abs(m[0][2]) * half.x + std::abs(m[1][2]) * half.y + std::abs(m[2][2]) * half.z};
        result.min = c - e;
        result.max = c + e;
        return result;
    }
    // Slab test of origin + t * dir for t in [tMin, tMax]; on a hit, enter and leave are the
    // ray parameters where it enters and leaves the box (enter may be below tMin).
    bool Intersect(const glm::vec3& origin, const glm::vec3& inverseDir, float tMin, float tMax, float& enter,
                   float& leave) const {
        if (Empty()) return false;
        float t0 = std::numeric_limits<float>::lowest();
        float t1 = std::numeric_limits<float>::max();
        for (int axis = 0; axis < 3; ++axis) {
            if (std::isinf(inverseDir[axis])) {  // parallel to this slab
                if (origin[axis] < min[axis] || origin[axis] > max[axis]) return false;
                continue;
            }
            float near = (min[axis] - origin[axis]) * inverseDir[axis];
            float far = (max[axis] - origin[axis]) * inverseDir[axis];
            if (near > far) std::swap(near, far);
            t0 = std::max(t0, near);
            t1 = std::min(t1, far);
        }
        enter = t0;
        leave = t1;
        return t0 <= t1 && t1 >= tMin && t0 <= tMax;
    }
};
