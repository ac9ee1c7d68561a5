#include "render/scene/mesh_space_cull.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "render/raster/triangle_setup.h"

namespace {

// Eight float roundings per coordinate of a moved corner: twice what a matrix-vector product
// can lose.
constexpr double kTransformRounding = 8.0 / 16777216.0;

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
