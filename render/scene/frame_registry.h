#pragma once
// FrameRegistry: the frames of one retained-mode root that have a rotation set, so that Tick
// turns each of them one step. It holds them weakly: a frame dropped by everyone is gone.

#include <memory>
#include <vector>

class Frame;

class FrameRegistry {
public:
    void AddRotating(const std::shared_ptr<Frame>& frame) { rotating_.push_back(frame); }
    // Turns every live rotating frame once by delta, in the order their rotations were first set.
    void MoveAll(float delta);

private:
    std::vector<std::weak_ptr<Frame>> rotating_;
};
