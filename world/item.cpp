/*
 * Builds a cube of a randomly drawn kind and lets it drop until it nears the ground. The kind is
 * chosen before the cube is built, because the colour depends on it. Turn then moves the frame and
 * scenePos_ down together, and falling_ ends the motion.
 */
#include "world/item.h"

#include <cmath>

#include "render/d3drmm.h"
#include "render/scene/root.h"
#include "spatial/functions.h"
#include "world/cube_faces.h"
#include "world/shared_random.h"
#include "world/world_state.h"

Item::Item() {
    itemFrame_ = D3dRMm::RetainedRoot()->CreateFrame(D3dRMm::SceneFrame());
    itemMesh_ = D3dRMm::RetainedRoot()->CreateMeshBuilder();
    ChooseKind();
    BuildCube();
    Liegen = true;
}

void Item::ChooseKind() {
    SharedRandom& random = WorldRandom();
    random.Randomize();
    // Whole(5) gives 0 to 4; kinds 2 to 4 draw once more, which shifts the numbers drawn
    // afterwards.
    Was = static_cast<std::uint8_t>(random.Whole(5));
    if (Was == kFood) Food = static_cast<std::uint8_t>(random.Whole(100));
    if (Was == kDemage) Demage = static_cast<std::uint8_t>(random.Whole(100));
    if (Was == kClothing) Warme = static_cast<std::uint8_t>(random.Whole(30));
}

void Item::BuildCube() {
    falling_ = true;
    heightKnown_ = false;
    faces_ = BuildCubeFaces(*D3dRMm::RetainedRoot(), itemFrame_, itemMesh_);
    // Must follow BuildCubeFaces, as it recolours the faces already added.
    if (Was == kDemage) itemMesh_->SetColorRGB(0, 1, 0);
    if (Was == kFood) itemMesh_->SetColorRGB(0, 1, 1);
}

void Item::SetPos(const FramePtr& ref, float x, float y, float z) {
    itemFrame_->SetPosition(ref, x, y, z);
    if (ref && ref->GetName() == "Scene") scenePos_ = Vector(x, y, z);
}

void Item::Turn() {
    if (!falling_) return;
    curPos_ = itemFrame_->GetPosition(D3dRMm::SceneFrame());
    if (!heightKnown_) {
        const float ground = Functions::GroundBelow(curPos_);
        groundY_ = static_cast<std::int32_t>(std::nearbyint(ground));  // halves to even
        heightKnown_ = true;
    }
    // With ground at 40 the limit is 43: a fall from 500 passes 44, ends at 42 and stops on the
    // next tick.
    if (static_cast<double>(curPos_.y) >= static_cast<double>(groundY_) + 3.0) {
        for (int step = 0; step < 2; ++step) {
            itemFrame_->SetPosition(itemFrame_, 0, -1, 0);
            scenePos_.y -= 1.0f;
        }
    } else {
        falling_ = false;
    }
}

void Item::Kill() {
    for (const auto& face : faces_) itemMesh_->DeleteFace(face);
    itemFrame_->DeleteVisual(itemMesh_);
    killed_ = true;
}
