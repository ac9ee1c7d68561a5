#pragma once
// Gora: the ground of the world. It owns the terrain frame, a direct child of SceneFrame and
// the only frame named "World", whose one visual is the grass-textured terrain mesh scaled by
// 15 about the frame's origin, and the thirty trees planted on it (slots 1 to 30; slot 0 stays
// empty). Whatever stands or falls onto the ground finds it by a downward ray that accepts
// only hits under "World".

#include <array>
#include <memory>

#include "render/scene/frame.h"
#include "render/scene/mesh_builder.h"
#include "world/wood_tree.h"

class Gora {
public:
    static constexpr int kTreeCount = 30;

    // Makes the terrain frame under SceneFrame and its (still empty) mesh.
    Gora();
    Gora(const Gora&) = delete;
    Gora& operator=(const Gora&) = delete;

    // Loads ProgramFolder\objects\haus1.x as the terrain, places its origin at (x28, y28, z28)
    // in scene coordinates, then plants the trees at whole-number x and z from 0 to 999 drawn
    // from the shared random generator (x first), each stood on the ground below it. Throws
    // PlatformError when a model is bad.
    void GEG(float x28, float y28, float z28);

    FramePtr TerrainFrame() const { return terrainFrame_; }
    // Slot i (1..30) of the trees; slot 0 and the slots before GEG are empty.
    const std::array<std::shared_ptr<WoodTree>, kTreeCount + 1>& Trees() const { return trees_; }

private:
    void BuildTerrain();

    FramePtr terrainFrame_;
    MeshBuilderPtr terrainMesh_;
    std::array<std::shared_ptr<WoodTree>, kTreeCount + 1> trees_;
};
