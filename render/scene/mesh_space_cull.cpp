#include "render/scene/mesh_space_cull.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "render/raster/triangle_setup.h"

namespace {

// Eight float roundings per coordinate of a moved corner: twice what a matrix-vector product
// can lose.
constexpr double kTransformRounding = 8.0 / 16777216.0;

double SumOfAbsolutes(const glm::dvec3& v) { return std::abs(v.x) + std::abs(v.y) + std::abs(v.z); }

}  // namespace

MeshSpaceCull::MeshSpaceCull(const glm::mat4& toCamera, const Box& box) {
    const glm::dvec3 column[3] = {glm::dvec3(toCamera[0]), glm::dvec3(toCamera[1]), glm::dvec3(toCamera[2])};
    const glm::dvec3 translation(toCamera[3]);
    // For q = L p + t and c = -L^-1 t, the camera's place in mesh coordinates, the camera-space
    // test value det(q0, q1, q2) equals det(L) det(p0 - c, p1 - c, p2 - c)
    // = det(L) (p0 . n) + (adj(L) t) . n with n the mesh-space normal; the rows of adj(L) are
    // the cross products of L's columns, so nothing is divided.
    const glm::dvec3 row[3] = {glm::cross(column[1], column[2]), glm::cross(column[2], column[0]),
                               glm::cross(column[0], column[1])};
    determinant_ = glm::dot(row[0], column[0]);
    shift_ = {glm::dot(row[0], translation), glm::dot(row[1], translation), glm::dot(row[2], translation)};
    norm_ = std::sqrt(glm::dot(column[0], column[0]) + glm::dot(column[1], column[1]) + glm::dot(column[2], column[2]));
    // Each camera coordinate of a corner is a sum of terms no larger than these.
    const glm::dvec3 extent = glm::max(glm::abs(glm::dvec3(box.min)), glm::abs(glm::dvec3(box.max)));
    glm::dvec3 terms = glm::abs(translation);
    for (int j = 0; j < 3; ++j) terms += glm::abs(column[j]) * extent[j];
    reach_ = glm::length(terms);
    error_ = kTransformRounding * reach_;
    enabled_ = !box.Empty() && std::isfinite(determinant_) && std::isfinite(SumOfAbsolutes(shift_)) &&
               std::isfinite(norm_) && std::isfinite(reach_) && reach_ <= TriangleSetup::kMaxCoordinate;
}

bool MeshSpaceCull::ClearlyFacesAway(const MeshTriangle& triangle) const {
    if (!enabled_) return false;
    const glm::dvec3 p0(triangle.corner[0]);
    const glm::dvec3 a = glm::dvec3(triangle.corner[1]) - p0;
    const glm::dvec3 b = glm::dvec3(triangle.corner[2]) - p0;
    const glm::dvec3 normal = glm::cross(a, b);
    const glm::dvec3 toFace = determinant_ * p0 + shift_;
    const double value = glm::dot(normal, toFace);  // > 0: facing away
    // How far the camera-space value can move when each corner moves by error_: the edges
    // there are at most norm_ times as long, plus the error at both ends.
    const double edgeA = norm_ * SumOfAbsolutes(a) + 2 * error_;
    const double edgeB = norm_ * SumOfAbsolutes(b) + 2 * error_;
    const double moved = error_ * (edgeA * edgeB + 2 * reach_ * (edgeA + edgeB));
    // And what this computation itself may round away.
    const double ownRounding = 1e-12 * SumOfAbsolutes(normal) * SumOfAbsolutes(glm::abs(determinant_ * p0) + glm::abs(shift_));
    return value > 2 * moved + ownRounding;
}
