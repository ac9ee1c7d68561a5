/*
 * Moves a built body by orienting its leg frames and by shifting or spinning its torso, which
 * carries all other parts. Step, Falien and LookAtFrame read the torso's place back from the scene
 * graph, so no position is kept here. Step and LookAtFrame borrow the shared probe frame to turn
 * points ahead of the body into scene coordinates, and place it anew before each use. Ground
 * heights come from a guess list, the remembered last result or a fresh query, and the first two
 * count only while the ground stamp is unchanged.
 */
#include "characters/body_motion.h"

#include <bit>
#include <cassert>

#include "characters/character_state.h"
#include "characters/step_desk.h"
#include "render/d3drmm.h"
#include "spatial/functions.h"
#include "world/item.h"
#include "world/items.h"
#include "world/world_state.h"

namespace {

constexpr float kNoGround = -1.0f;  // what the ground query gives when nothing lies below
constexpr std::int32_t kStandingPose = 1;
constexpr std::int32_t kLastPose = StepDesk::kWalkCyclePoses;

// The pose after pose in the walk cycle 1, 2, ..., 8, 1, ...
std::int32_t NextPose(std::int32_t pose) {
    // Pose 7 gives 8, and 8 gives 9, which wraps to 1. Both legs advance together, so they stay
    // four apart: 1 and 5, 2 and 6, up to 4 and 8, then 5 and 1.
    ++pose;
    return pose == kLastPose + 1 ? 1 : pose;
}

}  // namespace

void BodyMotion::ResetPoses() {
    poseIndex1_ = 1;
    poseIndex2_ = 5;
}

void BodyMotion::PoseLeg(std::int32_t pose, BodyPart thigh, BodyPart lowerLeg) const {
    Vector golen1Dir, golen1Up, noga1Dir, noga1Up, golen2Dir, golen2Up, noga2dir, noga2Up;
    // One record fills eight vectors, but only the first group is used, for either leg. The noga1
    // pair orients the thigh and the golen1 pair the lower leg, although the lower-leg parts are
    // the ones called Noga.
    GaitTable().GetSKon(pose, golen1Dir, golen1Up, noga1Dir, noga1Up, golen2Dir, golen2Up, noga2dir, noga2Up);
    frames_.Part(thigh)->SetOrientation(frames_.Tors(), noga1Dir.x, noga1Dir.y, noga1Dir.z, noga1Up.x, noga1Up.y,
                                        noga1Up.z);
    frames_.Part(lowerLeg)->SetOrientation(frames_.Part(thigh), golen1Dir.x, golen1Dir.y, golen1Dir.z, golen1Up.x,
                                           golen1Up.y, golen1Up.z);
}

void BodyMotion::Step() {
    // The poses advance before they are shown, so the first step after ResetPoses shows 2 and 6.
    poseIndex1_ = NextPose(poseIndex1_);
    poseIndex2_ = NextPose(poseIndex2_);
    PoseLeg(poseIndex1_, BodyPart::Bedro1, BodyPart::Noga1);
    PoseLeg(poseIndex2_, BodyPart::Bedro2, BodyPart::Noga2);

    const FramePtr& tors = frames_.Tors();
    const FramePtr& probe = D3dRMm::ProbeFrame();
    // Facing is -z, so this point lies 10 ahead of the torso. It is read out before the probe is
    // moved back to 5 ahead.
    probe->SetPosition(tors, 0.0f, 0.0f, -2.0f * kStepProbe);
    const Vector beyond = probe->GetPosition(D3dRMm::SceneFrame());
    probe->SetPosition(tors, 0.0f, 0.0f, -kStepProbe);
    const Vector ahead = probe->GetPosition(D3dRMm::SceneFrame());
    const float ground = GuessedOrFound(ahead);
    if (ground == kNoGround) return;  // the legs have moved, the body stays
    const float height = ground + kTorsoHeight;
    // The step ends 5 beyond the probe, at the new height: with no ground below that point
    // the body would walk off the terrain and sink, so it stays as for a probe off it.
    const Vector end(beyond.x, height + (beyond.y - ahead.y), beyond.z);
    if (GuessedOrFound(end) == kNoGround) return;
    // On flat ground at 0, a torso at (0, 13, 0) facing scene -z goes to (0, 13, -5) here, and the
    // move relative to itself then takes it to (0, 13, -10).
    tors->SetPosition(D3dRMm::SceneFrame(), ahead.x, height, ahead.z);
    tors->SetPosition(tors, 0.0f, 0.0f, -kStepProbe);
}

void BodyMotion::StandingPose() {
    PoseLeg(kStandingPose, BodyPart::Bedro1, BodyPart::Noga1);
    PoseLeg(kStandingPose, BodyPart::Bedro2, BodyPart::Noga2);
}

void BodyMotion::TurnLeft(float a) {
    const FramePtr& tors = frames_.Tors();
    tors->SetRotation(tors, 0.0f, 1.0f, 0.0f, a);
}

void BodyMotion::StopTurnLeft() {
    const FramePtr& tors = frames_.Tors();
    tors->SetRotation(tors, 0.0f, 0.0f, 0.0f, 0.0f);
}

void BodyMotion::LookAtFrame(const FramePtr& target) {
    const FramePtr& tors = frames_.Tors();
    const FramePtr& probe = D3dRMm::ProbeFrame();
    // A positive angle about -y turns the facing (-z) towards +x, about +y towards -x.
    if (Functions::GetPosX(target, tors) >= 0.0f) {
        tors->SetRotation(tors, 0.0f, -1.0f, 0.0f, kTurnRate);
    } else {
        tors->SetRotation(tors, 0.0f, 1.0f, 0.0f, kTurnRate);
    }
    const float distance = Functions::GetFrameDistance(tors, target);
    probe->SetPosition(tors, 0.0f, 0.0f, -distance);  // straight ahead, as far as the target
    const float fromTorso = Functions::GetFrameDistance(tors, target);
    // The target counts as faced when the probe is nearer to it than a third of its distance: at
    // distance 30 the gap must be under 10. At distance 0 the strict comparison fails and the turn
    // goes on.
    const float limit = static_cast<float>(3.0 * Functions::GetFrameDistance(probe, target));
    if (fromTorso > limit) {
        // Nothing here clears the flag again; a caller that starts a new turn does so with
        // SetFacing(false).
        facing_ = true;
        tors->SetRotation(tors, 0.0f, 0.0f, 0.0f, 0.0f);
    }
}

void BodyMotion::Falien() {
    const FramePtr& tors = frames_.Tors();
    const Vector p = tors->GetPosition(D3dRMm::SceneFrame());
    const float ground = GroundBelow(p);
    const float height = ground + kTorsoHeight;
    // Over ground at 0 a torso at 13 sinks to 11 and then rests, since 13 <= 11 fails. Where no
    // ground is found the query gives -1, so the limit becomes 12.
    if (height <= p.y) {
        tors->SetPosition(tors, 0.0f, -1.0f, 0.0f);
        tors->SetPosition(tors, 0.0f, -1.0f, 0.0f);
    }
}

float BodyMotion::GroundBelow(const Vector& p) {
    const std::uint64_t stamp = Functions::GroundStamp();
    const GroundSeen& seen = groundSeen_;
    // The height is looked up again when any of the three fails: nothing remembered yet, changed
    // ground, or a moved torso.
    if (!seen.known || seen.stamp != stamp || !Functions::SamePoint(seen.from, p)) {
        float ground = 0.0f;
        if (!Guessed(p, ground)) ground = Functions::GroundBelow(p);
        groundSeen_ = {true, p, ground, stamp};
    }
    return groundSeen_.ground;
}

float BodyMotion::KnownGround(const Vector& p, std::uint64_t stamp) const {
    const GroundSeen& seen = groundSeen_;
    if (seen.known && seen.stamp == stamp && Functions::SamePoint(seen.from, p)) return seen.ground;
    return Functions::GroundBelow(p);
}

bool BodyMotion::Guessed(const Vector& p, float& ground) const {
    // The list belongs to the caller, so it must stay alive until SetGuessedGrounds replaces the
    // pointer.
    if (guessed_ == nullptr || guessStamp_ != Functions::GroundStamp()) return false;
    for (const GuessedGround& one : *guessed_) {
        if (Functions::SamePoint(one.at, p)) {
            ground = one.ground;
            return true;
        }
    }
    return false;
}

float BodyMotion::GuessedOrFound(const Vector& p) const {
    float ground = 0.0f;
    // Step's points ahead bypass groundSeen_, which keeps the height remembered for the torso's
    // own position.
    return Guessed(p, ground) ? ground : Functions::GroundBelow(p);
}

void BodyMotion::PickUp(std::int32_t itemIndex) {
    const auto item = WorldItems().GetItem(itemIndex);
    assert(item && "only an item of the world's list can be picked up");
    const FramePtr& tors = frames_.Tors();
    item->Liegen = false;
    item->SetPos(tors, 0.0f, 10.0f, 5.0f);
    // The item was placed in torso coordinates just before; as a child it now follows every step
    // and turn.
    tors->AddChild(item->GetFrame());
}
