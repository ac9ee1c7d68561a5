/*
 * Loads the house model into a frame and sets that frame down at the height found by one downward
 * ray.
 */
#include "world/haus.h"

#include <memory>

#include "render/d3drmm.h"
#include "render/scene/root.h"
#include "spatial/functions.h"

Haus::Haus() { houseFrame_ = D3dRMm::RetainedRoot()->CreateFrame(D3dRMm::SceneFrame()); }

void Haus::LoadHouse() { houseFrame_->LoadFromFile(D3dRMm::ProgramFolder() + "\\objects\\kub_house.x", 0, 0); }

void Haus::GEG(float x28, float y28, float z28, const std::string& grund) {
    LoadHouse();
    // y28 only starts the ray: over ground at 40, a start of 500 gives h = 40.
    const float h = Functions::GetHeight(x28, y28, z28, 0, -1, 0, grund);
    houseFrame_->SetPosition(D3dRMm::SceneFrame(), x28, h, z28);
}

Vector Haus::Position() const { return houseFrame_->GetPosition(D3dRMm::SceneFrame()); }
