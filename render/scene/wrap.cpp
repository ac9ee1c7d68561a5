/*
 * Turns mesh corners into texture coordinates by measuring them in a frame of three perpendicular
 * unit vectors. The constructor fixes that frame once, Map projects a single point onto it, and
 * Apply has the mesh builder hand over corners in groups and writes their coordinates back. Map
 * knows nothing of neighbouring corners, so Apply takes the longitude back out of Map's u and
 * corrects it for the group as a whole.
 */
#include "render/scene/wrap.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

#include "render/platform_error.h"

namespace {

// The scene axis least aligned with axis (x first on ties), made perpendicular to it.
glm::vec3 FallbackSeam(const glm::vec3& axis) {
    const glm::vec3 candidates[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    glm::vec3 best = candidates[0];
    float bestAlignment = 2.0f;
    for (const auto& candidate : candidates) {
        const float alignment = std::abs(glm::dot(candidate, axis));
        if (alignment < bestAlignment - 1e-6f) {
            best = candidate;
            bestAlignment = alignment;
        }
    }
    // The chosen axis has an alignment of at most about 0.58, so what remains after the projection
    // is never near zero length and can be normalized.
    return glm::normalize(best - glm::dot(best, axis) * axis);
}

}  // namespace

Wrap::Wrap(int type, glm::vec3 origin, glm::vec3 direction, glm::vec3 up, float ou, float ov, float su, float sv)
    : type_(type), origin_(origin), ou_(ou), ov_(ov), su_(su), sv_(sv) {
    if (type != kCylinder && type != kSphere) {
        throw PlatformError("CreateWrap: wrap type " + std::to_string(type) +
                            " is not supported (1 cylinder, 2 sphere)");
    }
    if (glm::dot(direction, direction) == 0.0f) throw PlatformError("CreateWrap: the wrap direction is zero");
    axis_ = glm::normalize(direction);
    const glm::vec3 across = up - glm::dot(up, axis_) * axis_;
    // The limit is absolute: an up vector shorter than 1e-6 counts as degenerate whatever its
    // direction.
    degenerateUp_ = glm::dot(across, across) < 1e-12f;
    seam_ = degenerateUp_ ? FallbackSeam(axis_) : glm::normalize(across);
    side_ = glm::cross(axis_, seam_);
}

glm::vec2 Wrap::Map(const glm::vec3& point) const {
    const glm::vec3 q = point - origin_;
    const float along = glm::dot(q, axis_);
    const float s = glm::dot(q, seam_);
    const float t = glm::dot(q, side_);
    if (type_ == kCylinder && degenerateUp_) return {ou_ + su_ * s, ov_ + sv_ * t};
    float longitude = std::atan2(t, s) / (2.0f * std::numbers::pi_v<float>);
    // atan2 gives -0.5 to 0.5 of a turn; s = 0, t = -1 gives -0.25, which becomes 0.75.
    if (longitude < 0.0f) longitude += 1.0f;
    if (type_ == kCylinder) return {ou_ + su_ * longitude, ov_ + sv_ * along};
    const float length = glm::length(q);
    // Rounding can push the ratio just past 1, where acos would return NaN; a point at the origin
    // takes latitude 0.
    const float latitude = length > 0.0f ? std::acos(std::clamp(along / length, -1.0f, 1.0f)) : 0.0f;
    return {ou_ + su_ * longitude, ov_ + sv_ * latitude / std::numbers::pi_v<float>};
}

void Wrap::Apply(MeshBuilder& builder) const {
    const bool hasSeam = !(type_ == kCylinder && degenerateUp_);
    std::vector<float> longitudes;
    std::vector<bool> onAxis;
    std::vector<float> vs;
    builder.MapTextureCoordinates([&](std::span<const glm::vec3> corners, std::span<glm::vec2> uvs) {
        const std::size_t count = corners.size();
        if (!hasSeam) {
            for (std::size_t i = 0; i < count; ++i) uvs[i] = Map(corners[i]);
            return;
        }
        // Work on the longitude as a fraction of a turn, so that a face across the seam is
        // kept on one side of it, and corners on the axis take the face's mean longitude.
        longitudes.assign(count, 0.0f);
        onAxis.assign(count, false);
        vs.assign(count, 0.0f);
        float minimum = 1.0f;
        float maximum = 0.0f;
        for (std::size_t i = 0; i < count; ++i) {
            const glm::vec3 q = corners[i] - origin_;
            const float s = glm::dot(q, seam_);
            const float t = glm::dot(q, side_);
            const glm::vec2 uv = Map(corners[i]);
            vs[i] = uv.y;
            // The tolerance grows with the distance from the origin, as rounding does; this near
            // the axis the angle is meaningless.
            onAxis[i] = s * s + t * t < 1e-12f * std::max(1.0f, glm::dot(q, q));
            longitudes[i] = su_ != 0.0f ? (uv.x - ou_) / su_ : 0.0f;
            if (!onAxis[i]) {
                minimum = std::min(minimum, longitudes[i]);
                maximum = std::max(maximum, longitudes[i]);
            }
        }
        // With longitudes 0.95 and 0.05 the spread is 0.9, so 0.05 becomes 1.05 and the two lie
        // 0.1 apart. With every corner on the axis the spread is -1 and nothing moves.
        const bool acrossSeam = maximum - minimum > 0.5f;
        float sum = 0.0f;
        int offAxis = 0;
        for (std::size_t i = 0; i < count; ++i) {
            if (onAxis[i]) continue;
            if (acrossSeam && longitudes[i] < 0.5f) longitudes[i] += 1.0f;
            sum += longitudes[i];
            ++offAxis;
        }
        // Taken after the shift, so it lies among the moved longitudes: 1.0 for 0.95 and 1.05, not
        // 0.5.
        const float mean = offAxis > 0 ? sum / float(offAxis) : 0.0f;
        for (std::size_t i = 0; i < count; ++i) {
            const float longitude = onAxis[i] ? mean : longitudes[i];
            uvs[i] = {ou_ + su_ * longitude, vs[i]};
        }
    });
}
