#include "world/kub.h"

#include <array>

#include "render/d3drmm.h"
#include "render/scene/root.h"
#include "spatial/functions.h"
#include "world/cube_faces.h"

Kub::Kub() {
    cubeFrame_ = D3dRMm::RetainedRoot->CreateFrame(D3dRMm::SceneFrame);
    cubeMesh_ = D3dRMm::RetainedRoot->CreateMeshBuilder();
    std::array<FacePtr, 6> faces;
    for (auto& face : faces) face = D3dRMm::RetainedRoot->CreateFace();
    cubeFrame_->AddVisual(cubeMesh_);
    for (std::size_t i = 0; i < faces.size(); ++i) {
        const CubeFace& side = kCubeFaces[i];
        for (const auto& c : side.corner) faces[i]->AddVertex(c[0], c[1], c[2]);
        faces[i]->SetColorRGB(side.color[0], side.color[1], side.color[2]);
        cubeMesh_->AddFace(faces[i]);
    }
    cubeMesh_->SetColorRGB(0, 1, 0);
}

void Kub::SetPos(const FramePtr& ref, float x, float y, float z) { cubeFrame_->SetPosition(ref, x, y, z); }

void Kub::Turn() {
    const Vector p = cubeFrame_->GetPosition(D3dRMm::SceneFrame);
    const float h = Functions::GetHeight(p.x, p.y, p.z, 0, -1, 0, "World");
    const float stop = h + 3.0f;  // single precision, like the comparison
    if (stop > p.y) return;
    cubeFrame_->SetPosition(cubeFrame_, 0, -1, 0);
    cubeFrame_->SetPosition(cubeFrame_, 0, -1, 0);
}
