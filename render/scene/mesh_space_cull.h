#pragma once
// MeshSpaceCull: the back-face test done on a mesh's own coordinates, before its corners are
// moved into camera space, for one visual seen through one camera. A face shows when its
// corners run clockwise as the camera sees them; in mesh coordinates that is the sign of its
// normal against the camera's position there (taken through the mesh-to-camera transform,
// mirrored or not). The test is conservative: it rejects a face only when its margin is larger
// than anything the rounding of the transform into camera space could change, so every face it
// rejects is one the rasterizer's exact test on the camera-space corners would reject too,
// and the borderline ones are left to that test.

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

    // True only when the triangle certainly faces away from the camera.
    bool ClearlyFacesAway(const MeshTriangle& triangle) const;

private:
    bool enabled_ = false;
    double determinant_ = 0;  // of the transform's linear part
    glm::dvec3 shift_{0.0};   // its adjugate times its translation: the camera's place, scaled
    double norm_ = 0;         // a bound on how much the linear part stretches a vector
    double reach_ = 0;        // a bound on the length of a corner in camera space
    double error_ = 0;        // a bound on how far the transform's rounding moves a corner
};
