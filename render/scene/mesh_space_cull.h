#pragma once
// MeshSpaceCull: the back-face test done on a mesh's own coordinates, before its corners are
// moved into camera space, for one visual seen through one camera. A face shows when its
// corners run clockwise as the camera sees them; in mesh coordinates that is the sign of its
// normal against the camera's position there (taken through the mesh-to-camera transform,
// mirrored or not). The test is conservative: it rejects a face only when its margin is larger
// than anything the rounding of the transform into camera space could change, so every face it
// rejects is one the rasterizer's exact test on the camera-space corners would reject too,
// and the borderline ones are left to that test.

#include <cmath>

#include <glm/geometric.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "render/scene/box.h"
#include "render/scene/mesh_geometry.h"

class MeshSpaceCull {
public:
    // toCamera: the affine transform from mesh to camera coordinates; box: the mesh's box. When
    // the transform or the box is not finite, or the corners would lie too far for the
    // rasterizer (which refuses them with an error), nothing is rejected here.
    MeshSpaceCull(const glm::mat4& toCamera, const Box& box);

    // True only when the triangle certainly faces away from the camera. (Inline: the gather
    // asks it of every triangle.)
    bool ClearlyFacesAway(const MeshTriangle& triangle) const;

private:
    static double SumOfAbsolutes(const glm::dvec3& v) { return std::abs(v.x) + std::abs(v.y) + std::abs(v.z); }

    bool enabled_ = false;
    double determinant_ = 0;  // of the transform's linear part
    glm::dvec3 shift_{0.0};   // its adjugate times its translation: the camera's place, scaled
    double norm_ = 0;         // a bound on how much the linear part stretches a vector
    double reach_ = 0;        // a bound on the length of a corner in camera space
    double error_ = 0;        // a bound on how far the transform's rounding moves a corner
};

inline bool MeshSpaceCull::ClearlyFacesAway(const MeshTriangle& triangle) const {
    if (!enabled_) return false;
    const glm::dvec3 p0(triangle.corner[0]);
    const glm::dvec3 a = glm::dvec3(triangle.corner[1]) - p0;
    const glm::dvec3 b = glm::dvec3(triangle.corner[2]) - p0;
    const glm::dvec3 normal = glm::cross(a, b);
    const glm::dvec3 toFace = determinant_ * p0 + shift_;
    const double value = glm::dot(normal, toFace);  // > 0: facing away
    if (!(value > 0.0)) return false;
    // How far the camera-space value can move when each corner moves by error_: the edges
    // there are at most norm_ times as long, plus the error at both ends.
    const double edgeA = norm_ * SumOfAbsolutes(a) + 2 * error_;
    const double edgeB = norm_ * SumOfAbsolutes(b) + 2 * error_;
    const double moved = error_ * (edgeA * edgeB + 2 * reach_ * (edgeA + edgeB));
    // And what this computation itself may round away.
    const double ownRounding =
        1e-12 * SumOfAbsolutes(normal) * SumOfAbsolutes(glm::abs(determinant_ * p0) + glm::abs(shift_));
    return value > 2 * moved + ownRounding;
}
