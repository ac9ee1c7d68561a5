#include "characters/npc_body.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <limits>

#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

#include "render/d3drmm.h"
#include "spatial/functions.h"
#include "world/global2.h"
#include "world/item.h"
#include "world/items.h"
#include "world/shared_random.h"
#include "world/world_state.h"

namespace {

constexpr std::uint8_t kStartSatiety = 32;
constexpr std::uint8_t kStartWarmth = 55;
constexpr float kNoHit = -1.0f;
const std::string kTorsoName = "Tors";

BodyFrames::Layout NpcLayout() {
    BodyFrames::Layout layout;
    layout.lowerArms = false;
    layout.legOffset = 5.0f;
    layout.armOffset = 7.0f;
    layout.armScale = Vector(0.1f, 0.2f, 0.1f);
    layout.torsoFile = "\\objects\\tors.x";
    layout.nameTorsoMesh = true;
    return layout;
}

}  // namespace

NpcBody::NpcBody() : frames_(NpcLayout()), motion_(frames_) {}

void NpcBody::GEG(float x28, float y28, float z28) {
    motion_.ResetPoses();
    frames_.Build(x28, y28, z28);
    satiety_ = kStartSatiety;
    bodyWarmth_ = kStartWarmth;
    state_ = Activity::Idle;
}

void NpcBody::Turn(const Guess* guess) {
    guess_ = guess;
    motion_.SetGuessedGrounds(guess != nullptr ? guess->groundStamp : 0, guess != nullptr ? &guess->grounds : nullptr);
    struct Forget {
        NpcBody& body;
        ~Forget() {
            body.guess_ = nullptr;
            body.motion_.SetGuessedGrounds(0, nullptr);
        }
    } forget{*this};
    ++tickCount_;
    if (tickCount_ == kTicksPerPeriod) {
        if (satiety_ > 0) --satiety_;  // an empty stomach stays empty
        tickCount_ = 0;
        UpdateWarmth();
        Decide();
    }
    Falien();
    switch (state_) {
        case Activity::Idle: Decide(); break;
        case Activity::LookingForFood: SeekItem(Item::kFood); break;
        case Activity::LookingForClothing: SeekItem(Item::kClothing); break;
    }
}

void NpcBody::UpdateWarmth() {
    if (bodyWarmth_ > 0 && IsCold()) --bodyWarmth_;
    if (bodyWarmth_ < kWarmthLimit && !IsCold()) ++bodyWarmth_;
}

bool NpcBody::IsCold() const {
    if (wornItem_ <= 0) return true;
    const auto worn = WorldItems().GetItem(wornItem_);
    assert(worn && "a worn item stays in the world's list");
    return static_cast<std::int32_t>(worn->Warme) < WorldConstants().t;
}

void NpcBody::Decide() {
    if (satiety_ < kHungerBelow) {
        if (!Obed()) state_ = Activity::LookingForFood;
    } else if (bodyWarmth_ < kColdBelow) {
        if (!Odetsja()) state_ = Activity::LookingForClothing;
    } else {
        state_ = Activity::Idle;
    }
}

bool NpcBody::Obed() {
    for (auto it = carried_.begin(); it != carried_.end(); ++it) {
        const std::int32_t index = *it;
        const auto item = WorldItems().GetItem(index);
        assert(item && "a carried item stays in the world's list until it is eaten");
        if (item->Was != Item::kFood) continue;
        satiety_ = static_cast<std::uint8_t>(std::min<int>(satiety_ + item->Food, 255));  // a full stomach stays full
        item->Kill();
        frames_.Tors()->DeleteChild(item->GetFrame());
        WorldItems().RemoveItem(index);
        carried_.erase(it);
        return true;
    }
    return false;
}

bool NpcBody::Odetsja() {
    for (const std::int32_t index : carried_) {
        const auto item = WorldItems().GetItem(index);
        assert(item && "a carried item stays in the world's list until it is eaten");
        if (item->Was == Item::kClothing) {
            wornItem_ = item->ItemIndex;
            return true;
        }
    }
    return false;
}

void NpcBody::SeekItem(std::uint8_t kind) {
    WorldRandom().Randomize();
    const Vector p = frames_.Tors()->GetPosition(D3dRMm::SceneFrame());
    const std::int32_t index = WorldItems().GetItemInDerNeheWas(p, kind);
    if (index == 0) {
        state_ = Activity::Idle;
        return;
    }
    const FramePtr target = WorldItems().GetFrame(index);
    CheckFacing(target);
    if (motion_.Facing()) {
        LeftBedro_Turn();
    } else {
        LookAtFrame(target);
        if (WorldRandom().Whole(2) == 1) LeftBedro_Turn();  // one chance in two
    }
    const Vector q = WorldItems().GetFrame(index)->GetPosition(D3dRMm::SceneFrame());
    if (Functions::GetDistance(q, p) < BodyMotion::kPickUpReach) PickUp(index);  // p: where the body stood
}

void NpcBody::PickUp(std::int32_t index) {
    motion_.PickUp(index);
    carried_.push_back(index);
}

void NpcBody::CheckFacing(const FramePtr& target) {
    if (!motion_.Facing()) return;
    const FramePtr& tors = frames_.Tors();
    const FramePtr& probe = D3dRMm::ProbeFrame();
    const float distance = Functions::GetFrameDistance(tors, target);
    probe->SetPosition(tors, 0.0f, 0.0f, -distance);
    const float fromTorso = Functions::GetFrameDistance(tors, target);
    const float limit = static_cast<float>(2.0 * Functions::GetFrameDistance(probe, target));
    if (fromTorso < limit) motion_.SetFacing(false);
}

void NpcBody::LeftBedro_Turn() {
    if (!Push()) return;
    motion_.Step();
}

void NpcBody::LookAtFrame(const FramePtr& a) { motion_.LookAtFrame(a); }

void NpcBody::Falien() { motion_.Falien(); }

bool NpcBody::Push() {
    const Vector p = frames_.Tors()->GetPosition(D3dRMm::SceneFrame());
    const Vector from(p.x, p.y + 10.0f, p.z - 10.0f);
    // The guess is taken when it was made from the same point and what it rests on still holds
    // after the changes since (this body's fall, the ticks of the bodies before it).
    if (guess_ != nullptr && guess_->probed && Functions::SamePoint(guess_->from, from) &&
        StillHolds(guess_->answer, from)) {
        if (guess_->answer.blocker) blocker_ = guess_->answer.blocker;
        return guess_->answer.free;
    }
    WayAhead answer = ProbeFrom(p);
    if (answer.blocker) blocker_ = std::move(answer.blocker);
    return answer.free;
}

NpcBody::WayAhead NpcBody::ProbeFrom(const Vector& p) const {
    const Vector from(p.x, p.y + 10.0f, p.z - 10.0f);
    const Vector ahead(0.0f, 0.0f, -30.0f);
    const float everything = std::numeric_limits<float>::max();
    // The nearest torso on the ray blocks the way, unless its z is the "nothing found" -1: any
    // torso on the ray lies at least 10 beyond this one. Only a nearest torso in a band about
    // z = -1 can be taken for none (the band is far wider than the rounding between a hit's t
    // and its point), so the ray is asked in stretches: a torso met before the band blocks the
    // way, whichever torso is the nearest; when one is met in the band and none before it, the
    // nearest decides; beyond the band, any torso blocks it. Asking whether there is any torso
    // stops at the first met, which in a crowd costs a fraction of finding the nearest, and a
    // crowd stands still for many ticks: the torso that blocked the way last time is asked
    // first, and mostly blocks it still.
    const auto crossing = [&](float z) { return (from.z - z) / -ahead.z; };
    const float beforeBand = crossing(-0.9f);
    const float afterBand = crossing(-1.1f);
    if (BlockerBefore(from, ahead, beforeBand)) return {false, blocker_, beforeBand, Rests::OnBlocker};
    if (afterBand > 0.0f) {
        if (FramePtr found = TorsoBefore(from, ahead, afterBand)) {
            if (beforeBand > 0.0f && Functions::NamedHitBeforeIn(found, from, ahead, beforeBand, kTorsoName)) {
                return {false, std::move(found), beforeBand, Rests::OnBlocker};
            }
            const NamedHit nearest = Functions::FindNamed(from, ahead, kTorsoName, afterBand);
            assert(nearest.frame && "a torso met before the band's end makes one the nearest there");
            const float z = nearest.frame ? nearest.position.z : kNoHit;
            const float zAhead = z + 6.0f;
            const bool blocked = z != kNoHit && zAhead <= p.z;
            return {!blocked, blocked ? nearest.frame : nullptr, afterBand, Rests::OnStretch};
        }
    }
    FramePtr found = TorsoBefore(from, ahead, everything);
    if (!found) return {true, nullptr, everything, Rests::OnNothing};
    // With a torso before the band's end the answer would have come from the stretch.
    if (afterBand > 0.0f) return {false, std::move(found), afterBand, Rests::OnBlockerAndNothingBefore};
    return {false, std::move(found), everything, Rests::OnBlocker};
}

bool NpcBody::StillHolds(const WayAhead& answer, const Vector& from) const {
    const FramePtr& scene = D3dRMm::SceneFrame();
    const Ray ray{Vector(0.0f, 0.0f, -30.0f), from};
    switch (answer.rests) {
        case Rests::OnBlocker:  // a blocker that has moved may block the way still
            return !scene->ChangedSinceJournal(answer.blocker) ||
                   Functions::NamedHitBeforeIn(answer.blocker, from, ray.dir, answer.reach, kTorsoName);
        case Rests::OnNothing: return !scene->ChangedHitAlong(ray, answer.reach, kTorsoName);
        case Rests::OnBlockerAndNothingBefore:
            return !scene->ChangedSinceJournal(answer.blocker) &&
                   !scene->ChangedHitAlong(ray, answer.reach, kTorsoName);
        case Rests::OnStretch: return !scene->ChangedAlong(ray, answer.reach, kTorsoName);
    }
    return false;
}

bool NpcBody::BlockerBefore(const Vector& from, const Vector& dir, float limit) const {
    return limit > 0.0f && blocker_ && Functions::NamedHitBeforeIn(blocker_, from, dir, limit, kTorsoName);
}

FramePtr NpcBody::TorsoBefore(const Vector& from, const Vector& dir, float limit) const {
    if (BlockerBefore(from, dir, limit)) return blocker_;
    FramePtr found;  // stays empty when the search meets none
    Functions::NamedHitBefore(from, dir, limit, kTorsoName, &found);
    return found;
}

// ---- the guess -------------------------------------------------------------------------------

namespace {

glm::vec3 Transformed(const glm::mat4& m, const glm::vec3& p) { return glm::vec3(m * glm::vec4(p, 1.0f)); }

}  // namespace

void NpcBody::MakeGuess(Guess& guess, std::uint64_t groundStamp) const {
    guess.grounds.clear();
    guess.probed = false;
    guess.answer = {};
    // Only a body that looks for an item this tick walks: one that does already, or one whose
    // needs are weighed this tick and may send it looking.
    const bool weighs = tickCount_ + 1 == kTicksPerPeriod;
    if (state_ == Activity::Idle && !weighs) return;
    const FramePtr& scene = D3dRMm::SceneFrame();
    const FramePtr& tors = frames_.Tors();
    // The torso's moves worked out as the frame works them out when it is moved (its parent is
    // the scene): the guesses are only taken where they meet the tick's own numbers exactly.
    const glm::mat4& sceneWorld = scene->WorldMatrix();
    const glm::mat4& toScene = scene->InverseWorldMatrix();
    auto positionOf = [&](const glm::mat4& local) { return Transformed(toScene, glm::vec3((sceneWorld * local)[3])); };
    auto movedAlongOwnAxes = [&](glm::mat4 local, const glm::vec3& by) {
        local[3] = glm::vec4(Transformed(toScene, Transformed(sceneWorld * local, by)), 1.0f);
        return local;
    };
    guess.groundStamp = groundStamp;
    auto ground = [&](const glm::vec3& at) {
        const float found = motion_.KnownGround(at, guess.groundStamp);
        guess.grounds.push_back({at, found});
        return found;
    };
    // The fall.
    glm::mat4 local = tors->LocalMatrix();
    const glm::vec3 p0 = positionOf(local);
    if (ground(p0) + BodyMotion::kTorsoHeight <= p0.y) {
        local = movedAlongOwnAxes(local, {0.0f, -1.0f, 0.0f});
        local = movedAlongOwnAxes(local, {0.0f, -1.0f, 0.0f});
    }
    // The way-ahead probe from where the fall leaves the torso.
    const glm::vec3 p1 = positionOf(local);
    guess.answer = ProbeFrom(p1);
    guess.probed = true;
    guess.from = Vector(p1.x, p1.y + 10.0f, p1.z - 10.0f);
    if (!guess.answer.free) return;
    // The step's two grounds: below the probe point ahead of the torso, and below the step's end.
    const glm::mat4 torsWorld = sceneWorld * local;
    auto probeAt = [&](float z) {  // the probe frame placed z along the torso's own z axis
        glm::mat4 probe(1.0f);
        probe[3] = glm::vec4(Transformed(toScene, Transformed(torsWorld, {0.0f, 0.0f, z})), 1.0f);
        return positionOf(probe);
    };
    const glm::vec3 beyond = probeAt(-2.0f * BodyMotion::kStepProbe);
    const glm::vec3 ahead = probeAt(-BodyMotion::kStepProbe);
    const float below = ground(ahead);
    if (below == kNoHit) return;
    const float height = below + BodyMotion::kTorsoHeight;
    ground(glm::vec3(beyond.x, height + (beyond.y - ahead.y), beyond.z));
}
