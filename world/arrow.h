#pragma once
// Arrow: the arrow-shaped marker, a bar 3 long along its own x axis seen from both sides, with
// a small triangle at its root. It owns its frame (a child of SceneFrame) and its mesh of four
// faces. Each tick it casts a ray from its own origin along its own y axis against its own
// bounding box and writes the hit (in its own coordinates) into the main window's caption;
// once given a nonzero speed it also sinks 0.2 along its own -y axis per tick.

#include <string>

#include "render/scene/frame.h"
#include "render/scene/mesh_builder.h"

class Arrow {
public:
    Arrow();
    Arrow(const Arrow&) = delete;
    Arrow& operator=(const Arrow&) = delete;

    // Any nonzero value makes the arrow sink; its size does not matter.
    void SetSpeed(double a);
    // Places the arrow's origin at (x, y, z) in scene coordinates.
    void SetCenter(float x, float y, float z);
    // Keeps the arrow's direction and replaces the x of its (unit) up vector by a: a roll
    // about the direction that grows a little with each repeated call.
    void SetArcxz(double a);
    // One tick: the self-pick and the caption, then the sinking.
    void Turn();
    FramePtr GetFrame() const { return arrowFrame_; }
    double Speed() const { return speed_; }

private:
    FramePtr arrowFrame_;
    MeshBuilderPtr arrowMesh_;
    double speed_ = 0.0;
};
