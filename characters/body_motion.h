#pragma once
// BodyMotion: how a built body moves: the walking step through the eight poses of the gait
// table, the standing pose, turning about the torso's vertical axis, turning towards a frame,
// falling onto the terrain and picking up an item. It owns the two pose numbers (leg 1 and
// leg 2, each 1 to 8, four apart) and the Facing flag; the frames belong to the BodyFrames it
// is given, which must outlive it. Distances are scene units, angles radians; the body faces
// its torso's -z axis, the ground is the frame named "World", and a body walks and falls with
// its torso 13 above it. Rotations are per scene Tick: they act when the scene next ticks. It
// remembers the ground it last found below the torso, for as long as neither moves.

#include <cstdint>
#include <vector>

#include "characters/body_frames.h"
#include "render/scene/vector.h"

class BodyMotion {
public:
    static constexpr float kTorsoHeight = 13.0f;  // torso above the ground after a step
    static constexpr float kStepProbe = 5.0f;     // the probe ahead, then as far again
    static constexpr double kPickUpReach = 40.0;  // items nearer than this are picked up
    static constexpr float kTurnRate = 0.1f;      // radians per scene tick towards a target

    explicit BodyMotion(const BodyFrames& frames) : frames_(frames) {}

    // The pose numbers of a freshly built body: leg 1 at pose 1, leg 2 at pose 5.
    void ResetPoses();
    // One walking step: both legs to their next pose; then, when terrain lies below the point
    // 5 ahead of the torso and below the step's end 5 further on, the torso to 13 above the
    // first and on to the end. Throws PlatformError when the gait table lacks the pose.
    void Step();
    // Both legs into pose 1; the pose numbers stay, so the next step continues the cycle.
    void StandingPose();
    // Turns the body by a radians per scene tick about the torso's own y axis.
    void TurnLeft(float a);
    void StopTurnLeft();
    // One step of turning towards target: starts the turn to its side, and when target lies
    // within about 19.2 degrees of the facing direction sets Facing and stops the turn.
    void LookAtFrame(const FramePtr& target);
    // Lowers the torso by 2 along its own -y while it is at least 13 above the ground below it.
    void Falien();
    // Takes item itemIndex of the world's items: it no longer lies in the world and rides on
    // the torso at (0, 10, 5) in torso coordinates. The item must exist.
    void PickUp(std::int32_t itemIndex);

    // Grounds found beforehand: until it is told otherwise, a ground query at a point of the
    // list (the same bits) while Functions::GroundStamp() is still stamp takes its ground.
    struct GuessedGround {
        Vector at;
        float ground;
    };
    void SetGuessedGrounds(std::uint64_t stamp, const std::vector<GuessedGround>* grounds) {
        guessStamp_ = stamp;
        guessed_ = grounds;
    }
    // The ground below p as the fall would find it with stamp the ground's stamp: what it
    // remembers, or a ground query. Changes nothing, so threads may ask it of separate bodies
    // while the scene's picks are shared.
    float KnownGround(const Vector& p, std::uint64_t stamp) const;

    std::int32_t PoseIndex1() const { return poseIndex1_; }
    std::int32_t PoseIndex2() const { return poseIndex2_; }
    bool Facing() const { return facing_; }
    void SetFacing(bool facing) { facing_ = facing; }

private:
    // Orients a thigh relative to the torso and its lower leg relative to the thigh, from the
    // first halves of the two vector groups of pose record pose.
    void PoseLeg(std::int32_t pose, BodyPart thigh, BodyPart lowerLeg) const;
    // Functions::GroundBelow(p), found again only when p or the ground has changed since the
    // last time: a body that stands has the same ground below it tick after tick.
    float GroundBelow(const Vector& p);
    // Functions::GroundBelow(p), or the guessed ground at p.
    float GuessedOrFound(const Vector& p) const;
    // The guessed ground at p; false when none is guessed there.
    bool Guessed(const Vector& p, float& ground) const;

    const BodyFrames& frames_;
    std::int32_t poseIndex1_ = 0;  // set by ResetPoses when the body is built
    std::int32_t poseIndex2_ = 0;
    bool facing_ = false;
    struct GroundSeen {
        bool known = false;
        Vector from;              // where it was looked for
        float ground = 0.0f;      // what was found
        std::uint64_t stamp = 0;  // Functions::GroundStamp() then
    };
    GroundSeen groundSeen_;
    std::uint64_t guessStamp_ = 0;
    const std::vector<GuessedGround>* guessed_ = nullptr;  // during a guided tick
};
