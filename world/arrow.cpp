/*
 * Builds a flat marker from front and back faces on one mesh, and on each tick casts a ray at it,
 * reports a hit in the caption and then moves it. Placement lives wholly in the frame's transform;
 * the only other state that changes is the speed, which is just tested against zero.
 */
#include "world/arrow.h"

#include "render/d3drmm.h"
#include "render/scene/root.h"
#include "spatial/objects3d.h"
#include "spatial/ray_pic1.h"
#include "world/caption_number.h"

Arrow::Arrow() {
    arrowFrame_ = D3dRMm::RetainedRoot()->CreateFrame(D3dRMm::SceneFrame());
    arrowMesh_ = D3dRMm::RetainedRoot()->CreateMeshBuilder();
    const FacePtr bar = Objects3d::CreateQuad(0, 0.01f, 0, 3, -0.01f, 0);
    const FacePtr barBack = Objects3d::CreateQuadBack(0, 0.01f, 0, 3, -0.01f, 0);
    const FacePtr head = Objects3d::CreateTriangle(0, 0.09f, 0, 0.3f, 0, 0, 0, -0.1f, 0);
    const FacePtr headBack = Objects3d::CreateTriangleBack(0, 0.09f, 0, 0.3f, 0, 0, 0, -0.1f, 0);
    arrowMesh_->AddFace(bar);
    arrowMesh_->AddFace(barBack);
    arrowMesh_->AddFace(head);
    arrowMesh_->AddFace(headBack);
    bar->SetColorRGB(1, 0.7f, 0.2f);
    barBack->SetColorRGB(1, 0.7f, 0.2f);
    arrowFrame_->AddVisual(arrowMesh_);
}

void Arrow::SetSpeed(double a) { speed_ = a; }

void Arrow::SetCenter(float x, float y, float z) { arrowFrame_->SetPosition(nullptr, x, y, z); }

void Arrow::SetArcxz(double a) {
    Vector dir;
    Vector up;
    arrowFrame_->GetOrientation(D3dRMm::SceneFrame(), dir, up);
    arrowFrame_->SetOrientation(D3dRMm::SceneFrame(), dir.x, dir.y, dir.z, static_cast<float>(a), up.y, up.z);
}

void Arrow::Turn() {
    RayPic1 picker;
    picker.SetPos(Vector(0, 0, 0));
    picker.SetDir(Vector(0, 2, 0));
    picker.GetErstFrame(arrowFrame_);
    // Without a hit the caption keeps the text it had.
    if (picker.NonZero) {
        D3dRMm::SetMainCaption(CaptionNumber(picker.VpositionX) + "   " + CaptionNumber(picker.VpositionY) + "   " +
                               CaptionNumber(picker.VpositionZ));
    }
    // The frame is its own reference here, so the offset follows its own axes and adds to the
    // present position.
    if (speed_ != 0.0) arrowFrame_->SetPosition(arrowFrame_, 0, -0.2f, 0);
}
