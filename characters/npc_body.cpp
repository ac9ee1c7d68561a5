#include "characters/npc_body.h"

#include <algorithm>
#include <cassert>
#include <limits>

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

void NpcBody::Turn() {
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
    const Vector ahead(0.0f, 0.0f, -30.0f);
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
    if (BlockerBefore(from, ahead, beforeBand)) return false;
    if (afterBand > 0.0f) {
        if (FramePtr found = TorsoBefore(from, ahead, afterBand)) {
            if (beforeBand > 0.0f && Functions::NamedHitBeforeIn(found, from, ahead, beforeBand, kTorsoName)) {
                blocker_ = std::move(found);
                return false;
            }
            const NamedHit nearest = Functions::FindNamed(from, ahead, kTorsoName, afterBand);
            assert(nearest.frame && "a torso met before the band's end makes one the nearest there");
            const float z = nearest.frame ? nearest.position.z : kNoHit;
            const float zAhead = z + 6.0f;
            const bool blocked = z != kNoHit && zAhead <= p.z;
            if (blocked) blocker_ = nearest.frame;
            return !blocked;
        }
    }
    FramePtr found = TorsoBefore(from, ahead, std::numeric_limits<float>::max());
    if (!found) return true;
    blocker_ = std::move(found);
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
