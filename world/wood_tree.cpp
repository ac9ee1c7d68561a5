/*
 * Makes an empty frame and mesh first, fills them in CreateAndSet, and lets SetHeight drop the
 * tree onto the terrain at its remembered x and z.
 */
#include "world/wood_tree.h"

#include "render/d3drmm.h"
#include "render/scene/root.h"
#include "spatial/functions.h"

WoodTree::WoodTree() {
    treeFrame_ = D3dRMm::RetainedRoot()->CreateFrame(D3dRMm::SceneFrame());
    treeMesh_ = D3dRMm::RetainedRoot()->CreateMeshBuilder();
}

void WoodTree::CreateAndSet(float x, float z) {
    treePos_ = Vector(x, 0, z);
    treeFrame_->AddVisual(treeMesh_);
    treeMesh_->LoadFromFile(D3dRMm::ProgramFolder() + "\\objects\\wood.x", 0, 0);
    treeMesh_->ScaleMesh(5, 20, 5);
    treeMesh_->SetColorRGB(1, 1, 1);
    treeFrame_->SetPosition(treeFrame_->GetParent(), x, 0, z);
    const WrapPtr wrap =
        D3dRMm::RetainedRoot()->CreateWrap(Wrap::kSphere, nullptr, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1, 1);
    // The wrap works out texture coordinates from the current vertices, so loading and scaling
    // come first.
    wrap->Apply(*treeMesh_);
    treeMesh_->SetTexture(D3dRMm::TexDerevo());
}

void WoodTree::SetPos(const FramePtr& ref, float x, float y, float z) {
    treeFrame_->SetPosition(ref, x, y, z);
    treePos_ = Vector(x, y, z);
}

void WoodTree::SetHeight(float a) {
    // The remembered x and z are taken as scene coordinates here, whatever ref they were given in.
    const float h = Functions::GroundBelow(Vector(treePos_.x, a + 2, treePos_.z));
    SetPos(D3dRMm::SceneFrame(), treePos_.x, h, treePos_.z);
}
