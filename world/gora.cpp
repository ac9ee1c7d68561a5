#include "world/gora.h"

#include <cmath>

#include "render/d3drmm.h"
#include "render/scene/root.h"
#include "world/shared_random.h"
#include "world/world_state.h"

namespace {

// A whole number 0..999 from a uniform draw in [0, 1).
float GridCoordinate(float draw) { return static_cast<float>(std::floor(static_cast<double>(draw) * 1000.0)); }

}  // namespace

Gora::Gora() {
    terrainFrame_ = D3dRMm::RetainedRoot()->CreateFrame(D3dRMm::SceneFrame());
    terrainMesh_ = D3dRMm::RetainedRoot()->CreateMeshBuilder();
    terrainFrame_->AddVisual(terrainMesh_);
}

void Gora::BuildTerrain() {
    terrainFrame_->SetName("World");
    terrainMesh_->LoadFromFile(D3dRMm::ProgramFolder() + "\\objects\\haus1.x", 0, 0);
    terrainFrame_->AddScale(Combine::Replace, 15, 15, 15);  // replaces the whole transform: before placing
    const WrapPtr wrap =
        D3dRMm::RetainedRoot()->CreateWrap(Wrap::kCylinder, nullptr, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0.02f, 0.05f);
    wrap->Apply(*terrainMesh_);
    terrainMesh_->SetTexture(D3dRMm::TexTrawa());
}

void Gora::GEG(float x28, float y28, float z28) {
    BuildTerrain();
    // The trees find their height by rays against the terrain, so it is placed first.
    terrainFrame_->SetPosition(D3dRMm::SceneFrame(), x28, y28, z28);
    SharedRandom& random = WorldRandom();
    for (int i = 1; i <= kTreeCount; ++i) {
        const float r1 = random.Rnd();
        const float r2 = random.Rnd();
        if (!trees_[i]) trees_[i] = std::make_shared<WoodTree>();
        trees_[i]->CreateAndSet(GridCoordinate(r1), GridCoordinate(r2));
        trees_[i]->SetHeight(500);
    }
}
