#pragma once
// Kub: the cube marker, 4 units on a side, green on every side, dropped from a height onto the
// terrain. It owns its frame (a child of SceneFrame) and its mesh of six faces. Each tick it
// sinks 2 units along its own y axis while its centre is at least 3 above the terrain point
// below it; it never climbs.

#include "render/scene/frame.h"
#include "render/scene/mesh_builder.h"

class Kub {
public:
    Kub();
    Kub(const Kub&) = delete;
    Kub& operator=(const Kub&) = delete;

    // Places the cube's centre at (x, y, z) in ref's coordinates.
    void SetPos(const FramePtr& ref, float x, float y, float z);
    // One tick of sinking; with no terrain below, the cube sinks until its centre is below 2.
    void Turn();
    FramePtr GetFrame() const { return cubeFrame_; }

private:
    FramePtr cubeFrame_;
    MeshBuilderPtr cubeMesh_;
};
