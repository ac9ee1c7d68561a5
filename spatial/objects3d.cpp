/*
 * Makes single faces by asking the retained root for an empty face and adding its corners one at a
 * time. The order of the AddVertex calls decides which side shows, and it is all that separates a
 * Back builder from its partner. The root must exist before any of these calls.
 */
#include "spatial/objects3d.h"

#include "render/d3drmm.h"
#include "render/scene/root.h"

namespace Objects3d {

// For (0, 0, 0) and (2, 3, 0) the corners run (0, 0), (0, 3), (2, 3), (2, 0) in x and y.
FacePtr CreateQuad(float x1, float y1, float z1, float x2, float y2, float z2) {
    FacePtr face = D3dRMm::RetainedRoot()->CreateFace();
    face->AddVertex(x1, y1, z1);
    face->AddVertex(x1, y2, z2);
    face->AddVertex(x2, y2, z2);
    face->AddVertex(x2, y1, z1);
    return face;
}

FacePtr CreateQuadBack(float x1, float y1, float z1, float x2, float y2, float z2) {
    FacePtr face = D3dRMm::RetainedRoot()->CreateFace();
    face->AddVertex(x2, y1, z1);
    face->AddVertex(x2, y2, z2);
    face->AddVertex(x1, y2, z2);
    face->AddVertex(x1, y1, z1);
    return face;
}

FacePtr CreateTriangle(float x1, float y1, float z1, float x2, float y2, float z2, float x3, float y3, float z3) {
    FacePtr face = D3dRMm::RetainedRoot()->CreateFace();
    face->AddVertex(x1, y1, z1);
    face->AddVertex(x2, y2, z2);
    face->AddVertex(x3, y3, z3);
    return face;
}

FacePtr CreateTriangleBack(float x1, float y1, float z1, float x2, float y2, float z2, float x3, float y3, float z3) {
    FacePtr face = D3dRMm::RetainedRoot()->CreateFace();
    face->AddVertex(x1, y1, z1);
    face->AddVertex(x3, y3, z3);
    face->AddVertex(x2, y2, z2);
    return face;
}

}  // namespace Objects3d
