#pragma once
// Man: the player's body. Twelve part frames (BodyFrames: torso "Tors", head, thighs, lower
// legs, shoulders, arms and the two second arm segments) moved by BodyMotion. Built by GEG
// with its torso at (x28, y28 + 8, z28) in scene coordinates; it faces its torso's -z axis.
// Every world tick it picks up the nearest lying item that is within reach (Turn) and sinks
// towards the terrain (Falien); the Up-arrow timer walks it, the arrow keys and the mouse
// turn it. The game has one, PlayerBody().

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "characters/body_frames.h"
#include "characters/body_motion.h"
#include "render/scene/frame.h"

class Man {
public:
    // Creates the twelve frames under the scene frame (needs the scene to exist).
    Man();
    Man(const Man&) = delete;
    Man& operator=(const Man&) = delete;

    // Builds the body with its torso origin at (x28, y28 + 8, z28) in scene coordinates, leg 1
    // at pose 1 and leg 2 at pose 5. Throws PlatformError when a part model is missing or bad.
    void GEG(float x28, float y28, float z28);
    // One world tick: picks up the nearest lying item when it is nearer than 40 to the torso.
    void Turn();
    // One walking step (both legs to their next pose, the body 10 forward over the terrain).
    void LeftBedro_Turn();
    // The standing pose; a is not used.
    void BayStop(std::int32_t a);
    const FramePtr& GetTorsFrame() const { return frames_.Tors(); }
    // Turns by a radians per scene tick (positive: the facing towards -x) until stopped.
    void TurnLeft(float a);
    void StopTurnLeft();
    // One step of turning towards the frame a.
    void LookAtFrame(const FramePtr& a);
    // Sinks 2 while the torso is at least 13 above the terrain below it.
    void Falien();

    // Read access for the state dump and tests.
    std::int32_t PoseIndex1() const { return motion_.PoseIndex1(); }
    std::int32_t PoseIndex2() const { return motion_.PoseIndex2(); }
    bool Facing() const { return motion_.Facing(); }
    const FramePtr& Part(BodyPart part) const { return frames_.Part(part); }
    // The twelve parts in creation order by frame name (the second arm segments as
    // "Ruka1Low" and "Ruka2Low").
    std::vector<std::pair<std::string, FramePtr>> Parts() const { return frames_.NamedParts(); }

private:
    BodyFrames frames_;
    BodyMotion motion_;
};
