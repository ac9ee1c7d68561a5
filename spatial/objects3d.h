#pragma once
// Objects3d: builders of single faces from corner coordinates (mesh coordinates), for the
// hand-made meshes. Each returns a new face made by RetainedRoot that belongs to no mesh yet;
// the caller colours it and adds it to a mesh. A face shows from the side where its corners
// run clockwise; each Back variant lists the same corners in the opposite order, so a pair
// added to one mesh shows from both sides.

#include "render/scene/face.h"

namespace Objects3d {

// A quad spanning x1..x2 along x and the (y, z) pairs (y1, z1), (y2, z2): corners
// (x1, y1, z1), (x1, y2, z2), (x2, y2, z2), (x2, y1, z1).
FacePtr CreateQuad(float x1, float y1, float z1, float x2, float y2, float z2);
// The corners of CreateQuad in reverse order.
FacePtr CreateQuadBack(float x1, float y1, float z1, float x2, float y2, float z2);
// Corners 1, 2, 3.
FacePtr CreateTriangle(float x1, float y1, float z1, float x2, float y2, float z2, float x3, float y3, float z3);
// Corners 1, 3, 2.
FacePtr CreateTriangleBack(float x1, float y1, float z1, float x2, float y2, float z2, float x3, float y3, float z3);

}  // namespace Objects3d
