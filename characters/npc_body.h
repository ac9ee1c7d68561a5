#pragma once
// NpcBody: a non-player body that lives by hunger and warmth. Built like the player's body
// (BodyFrames, without the second arm segments, its parts wider apart and its arms longer) and
// moved the same way (BodyMotion), it owns its needs: Satiety (falls by 1 every 30 world ticks,
// hungry below 30) and BodyWarmth (0 to 100; every 30 ticks down by 1 while cold, up by 1
// while not; wants clothing below 50), both 8-bit counters that stop at 0 and 255 instead of
// wrapping. A hungry body walks to the nearest lying food item (kind 2), picks it up and eats
// it; a cold one does the same for clothing (kind 4) and wears it. Items are named by their
// ItemIndex in the world's item list. Before each step it looks for a torso ("Tors") on a ray
// along the scene's -z axis and stays where it is when it finds one.
//
// A body can also guess, without changing anything, what the ray picks of its next tick will
// find (Guess, which threads may call for many bodies at once after the scene has prepared
// shared picks); its tick then takes each guess that still holds (Turn(guess)).

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "characters/body_frames.h"
#include "characters/body_motion.h"
#include "render/scene/frame.h"
#include "render/scene/vector.h"

class NpcBody {
public:
    // What the body is doing; the numbers are those of the state dump.
    enum class Activity : std::uint8_t { Idle = 0, LookingForFood = 2, LookingForClothing = 3 };
    static constexpr std::int32_t kTicksPerPeriod = 30;
    static constexpr std::uint8_t kHungerBelow = 30;
    static constexpr std::uint8_t kColdBelow = 50;
    static constexpr std::uint8_t kWarmthLimit = 100;

    // Creates the ten frames under the scene frame (needs the scene to exist).
    NpcBody();
    NpcBody(const NpcBody&) = delete;
    NpcBody& operator=(const NpcBody&) = delete;

    // Builds the body with its torso at (x28, y28 + 8, z28) in scene coordinates, idle, with
    // Satiety 32 and BodyWarmth 55. Throws PlatformError when a part model is missing or bad.
    void GEG(float x28, float y28, float z28);
    // Push's answer: the way is free, or the torso that blocks it (kept as the blocker when
    // set); reach: how far along the ray the answer looked.
    // What the answer rests on, so that a guess of it can tell whether it still holds: the
    // blocker alone (while it has not changed, or is still hit before reach, it still blocks
    // the way); nothing on the whole ray
    // (only a torso that has changed since can block it now); the blocker and nothing before
    // reach; or every torso on the ray up to reach.
    enum class Rests : std::uint8_t { OnBlocker, OnNothing, OnBlockerAndNothingBefore, OnStretch };
    struct WayAhead {
        bool free = false;
        FramePtr blocker;
        float reach = 0.0f;
        Rests rests = Rests::OnStretch;
    };
    // What the picks of the body's next tick would find in the scene as it is now: the ground
    // below the points where it would look for it, and the way-ahead probe's answer from where
    // it would cast it. Each guess is kept with what it rests on, so that the tick can tell
    // whether it still holds.
    struct Guess {
        std::uint64_t groundStamp = 0;                   // Functions::GroundStamp() when they were found
        std::vector<BodyMotion::GuessedGround> grounds;  // at most three
        bool probed = false;                             // the rest holds the probe's answer
        Vector from;                                     // where the probe starts
        WayAhead answer;                                 // the way is free, or what blocks it, and what that rests on
    };
    // Fills guess for the next Turn, groundStamp being Functions::GroundStamp() now. Reads the
    // scene only; see Frame::PrepareSharedPicks.
    void MakeGuess(Guess& guess, std::uint64_t groundStamp) const;
    // One world tick of the body's life: the needs every 30th tick, the fall, then what its
    // state asks for. With a guess, each pick whose guess still holds is not made again: the
    // same tick, the same state after it.
    void Turn(const Guess* guess = nullptr);
    // Eats the first carried food item (adds its Food to Satiety, removes it from the body and
    // the world); false when no carried item is food.
    bool Obed();
    // Wears the first carried clothing item (it stays carried); false when none is carried.
    bool Odetsja();
    // One walking step, only when Push finds the way free.
    void LeftBedro_Turn();
    void LookAtFrame(const FramePtr& a);
    void Falien();
    // True unless a torso lies on the ray from 10 above and 10 towards -z of this torso,
    // running 30 along the scene's -z axis (whatever this body's heading).
    bool Push();

    // Read access for the state dump and tests.
    Activity State() const { return state_; }
    std::uint8_t Satiety() const { return satiety_; }
    std::uint8_t BodyWarmth() const { return bodyWarmth_; }
    std::int32_t WornItem() const { return wornItem_; }
    // ItemIndex of every carried item not yet eaten, in pick-up order.
    const std::vector<std::int32_t>& Carried() const { return carried_; }
    std::int32_t TickCount() const { return tickCount_; }
    std::int32_t PoseIndex1() const { return motion_.PoseIndex1(); }
    std::int32_t PoseIndex2() const { return motion_.PoseIndex2(); }
    bool Facing() const { return motion_.Facing(); }
    const FramePtr& GetTorsFrame() const { return frames_.Tors(); }
    const FramePtr& Part(BodyPart part) const { return frames_.Part(part); }
    // The ten parts in creation order by frame name.
    std::vector<std::pair<std::string, FramePtr>> Parts() const { return frames_.NamedParts(); }

private:
    void UpdateWarmth();
    bool IsCold() const;
    // One tick of heading for the nearest lying item of kind (2 food, 4 clothing) and picking
    // it up once within reach; back to idle when none lies in the world.
    void SeekItem(std::uint8_t kind);
    void PickUp(std::int32_t index);
    void Decide();
    // Clears Facing once target has fallen more than about 29 degrees off the facing direction.
    void CheckFacing(const FramePtr& target);
    // Whether the torso that last blocked the way lies on the ray from from along dir nearer
    // than from + limit * dir.
    bool BlockerBefore(const Vector& from, const Vector& dir, float limit) const;
    // A torso on that ray nearer than from + limit * dir, the last blocker first (any one met,
    // not the nearest); none when there is none.
    FramePtr TorsoBefore(const Vector& from, const Vector& dir, float limit) const;
    // Push's answer for a torso at p.
    // Whether answer, found from from at the start of the tick, still holds now.
    bool StillHolds(const WayAhead& answer, const Vector& from) const;
    WayAhead ProbeFrom(const Vector& p) const;

    BodyFrames frames_;
    BodyMotion motion_;
    Activity state_ = Activity::Idle;
    std::uint8_t satiety_ = 0;     // set by GEG
    std::uint8_t bodyWarmth_ = 0;  // set by GEG
    std::int32_t wornItem_ = 0;    // 0: nothing worn
    std::vector<std::int32_t> carried_;
    std::int32_t tickCount_ = 0;
    FramePtr blocker_;              // the torso that last blocked the way-ahead probe; asked first next time
    const Guess* guess_ = nullptr;  // during a Turn given one
};
