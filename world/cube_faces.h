#pragma once
// CubeFaces: the six faces of the coloured cube that the cube marker and every item are built
// from, 4 units on a side about the mesh origin. Each face lists its corners in drawing order
// (the order fixes its front side) and its own colour (red, green, blue from 0 to 1).

#include <array>

#include "render/scene/face.h"
#include "render/scene/frame.h"
#include "render/scene/mesh_builder.h"

class Root;

struct CubeFace {
    float corner[4][3];
    float color[3];
};

inline constexpr std::array<CubeFace, 6> kCubeFaces{{
    {{{-2, -2, -2}, {-2, -2, 2}, {-2, 2, 2}, {-2, 2, -2}}, {1, 1, 0}},  // x = -2
    {{{2, 2, -2}, {2, 2, 2}, {2, -2, 2}, {2, -2, -2}}, {1, 0, 1}},      // x = 2
    {{{-2, -2, 2}, {2, -2, 2}, {2, 2, 2}, {-2, 2, 2}}, {0, 1, 1}},      // z = 2
    {{{-2, 2, -2}, {2, 2, -2}, {2, -2, -2}, {-2, -2, -2}}, {0, 1, 0}},  // z = -2
    {{{-2, 2, -2}, {-2, 2, 2}, {2, 2, 2}, {2, 2, -2}}, {1, 0, 0}},      // y = 2
    {{{2, -2, -2}, {2, -2, 2}, {-2, -2, 2}, {-2, -2, -2}}, {0, 0, 1}},  // y = -2
}};

// Makes the six faces of kCubeFaces in root, shows mesh on frame and adds the faces to mesh in
// the table's order; returns the faces (the mesh holds them too).
std::array<FacePtr, 6> BuildCubeFaces(Root& root, const FramePtr& frame, const MeshBuilderPtr& mesh);
