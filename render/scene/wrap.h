#pragma once
// Wrap: a texture wrap that computes texture coordinates for every corner of a mesh from the
// corner's place in mesh coordinates. Two kinds:
// - cylinder: u = ou + su * (angle about the axis) / 2 pi, measured from the up vector;
//   v = ov + sv * (distance along the axis from the origin).
// - sphere: u = ou + su * (longitude about the axis) / 2 pi, from the up vector;
//   v = ov + sv * (angle from the axis) / pi, so v runs from 0 at the axis's end to 1 opposite.
// The longitude grows from the up vector towards axis x up (the left-handed cross product).
// A zero up vector, or one along the axis, gives no seam. The sphere then takes the scene
// axis least aligned with the axis as its seam. The cylinder becomes a plane across the axis
// (a cylinder of infinite radius): u = ou + su * s, v = ov + sv * t, where s and t are the
// corner's distances from the origin along that seam axis and along axis x seam. So the
// terrain's upright wrap tiles its texture from above, every 1/su units in x and 1/sv in z.
// Each face's u is kept on one side of the seam, so no face stretches across the whole texture.

#include <memory>

#include <glm/vec3.hpp>

#include "render/scene/mesh_builder.h"

class Wrap {
public:
    static constexpr int kCylinder = 1;
    static constexpr int kSphere = 2;

    // type is kCylinder or kSphere; direction must not be zero. Throws PlatformError otherwise.
    Wrap(int type, glm::vec3 origin, glm::vec3 direction, glm::vec3 up, float ou, float ov, float su, float sv);

    // Sets the texture coordinates of every corner of every face of builder.
    void Apply(MeshBuilder& builder) const;
    // The texture coordinates for one point in mesh coordinates (before seam handling).
    glm::vec2 Map(const glm::vec3& point) const;

private:
    int type_;
    glm::vec3 origin_;
    glm::vec3 axis_;  // unit
    glm::vec3 seam_;  // unit, perpendicular to the axis
    glm::vec3 side_;  // axis x seam
    bool degenerateUp_;
    float ou_, ov_, su_, sv_;
};

using WrapPtr = std::shared_ptr<Wrap>;
