/*
 * Builds the cube once, then lets Turn probe the terrain under its scene position and lower it.
 */
#include "world/kub.h"

#include "render/d3drmm.h"
#include "render/scene/root.h"
#include "spatial/functions.h"
#include "world/cube_faces.h"

Kub::Kub() {
    cubeFrame_ = D3dRMm::RetainedRoot()->CreateFrame(D3dRMm::SceneFrame());
    cubeMesh_ = D3dRMm::RetainedRoot()->CreateMeshBuilder();
    BuildCubeFaces(*D3dRMm::RetainedRoot(), cubeFrame_, cubeMesh_);
    cubeMesh_->SetColorRGB(0, 1, 0);
}

void Kub::SetPos(const FramePtr& ref, float x, float y, float z) { cubeFrame_->SetPosition(ref, x, y, z); }

void Kub::Turn() {
    const Vector p = cubeFrame_->GetPosition(D3dRMm::SceneFrame());
    const float h = Functions::GroundBelow(p);
    const float stop = h + 3.0f;  // single precision, like the comparison
    // Equality passes: over ground at 10, an upright cube centred at 13 still sinks to 11.
    if (stop > p.y) return;
    // With the frame as its own reference, this is a step from where it stands.
    cubeFrame_->SetPosition(cubeFrame_, 0, -1, 0);
    cubeFrame_->SetPosition(cubeFrame_, 0, -1, 0);
}
