/*
 * Joins BodyFrames and BodyMotion into the player's body and forwards most calls to the motion.
 * GEG must run before the first step, as it sets the pose numbers and gives the frames their
 * meshes.
 */
#include "characters/man.h"

#include <memory>

#include "render/d3drmm.h"
#include "spatial/functions.h"
#include "world/items.h"
#include "world/world_state.h"

namespace {

BodyFrames::Layout ManLayout() {
    BodyFrames::Layout layout;
    layout.lowerArms = true;
    layout.legOffset = 3.0f;
    layout.armOffset = 5.0f;
    layout.armScale = Vector(0.1f, 0.17f, 0.1f);
    layout.torsoFile = "\\Objects\\tors.x";
    layout.nameTorsoMesh = false;
    return layout;
}

}  // namespace

// motion_ keeps a reference to frames_, so frames_ must stay declared first.
Man::Man() : frames_(ManLayout()), motion_(frames_) {}

void Man::GEG(float x28, float y28, float z28) {
    motion_.ResetPoses();
    frames_.Build(x28, y28, z28);
}

void Man::Turn() {
    const Vector p = frames_.Tors()->GetPosition(D3dRMm::SceneFrame());
    const std::int32_t nearest = WorldItems().GetItemInDerNehe(p);
    // Index 0 means that no item was found.
    if (nearest == 0) return;
    const Vector q = WorldItems().GetFrame(nearest)->GetPosition(D3dRMm::SceneFrame());
    // The comparison is strict: an item at 39.9 is taken, one at exactly 40 stays.
    if (Functions::GetDistance(q, p) < BodyMotion::kPickUpReach) motion_.PickUp(nearest);
}

void Man::LeftBedro_Turn() { motion_.Step(); }

void Man::BayStop(std::int32_t /*a*/) { motion_.StandingPose(); }

void Man::TurnLeft(float a) { motion_.TurnLeft(a); }

void Man::StopTurnLeft() { motion_.StopTurnLeft(); }

void Man::LookAtFrame(const FramePtr& a) { motion_.LookAtFrame(a); }

void Man::Falien() { motion_.Falien(); }
