#pragma once
// WoodTree: one tree of scenery, a model scaled 5 x 20 x 5, textured with the bark-and-leaves
// texture and stood on the terrain below it. It owns its frame (a child of SceneFrame) and its
// mesh. It remembers the coordinates it last gave the tree (Position): those are what
// SetHeight reads, not the frame's current place.

#include "render/scene/frame.h"
#include "render/scene/mesh_builder.h"
#include "render/scene/vector.h"

class WoodTree {
public:
    WoodTree();
    WoodTree(const WoodTree&) = delete;
    WoodTree& operator=(const WoodTree&) = delete;

    // Loads ProgramFolder\objects\wood.x, scales, colours, wraps and textures it, and places
    // the tree at (x, 0, z) in scene coordinates. Throws PlatformError when the model is bad.
    void CreateAndSet(float x, float z);
    // Places the tree at (x, y, z) in ref's coordinates and remembers them.
    void SetPos(const FramePtr& ref, float x, float y, float z);
    // Stands the tree where a ray from 2 above height a, straight down at the remembered x and
    // z, meets the terrain "World"; at y = -1 when it meets none.
    void SetHeight(float a);

    FramePtr GetFrame() const { return treeFrame_; }
    // The coordinates last given by CreateAndSet or SetPos.
    Vector Position() const { return treePos_; }

private:
    FramePtr treeFrame_;
    MeshBuilderPtr treeMesh_;
    Vector treePos_{0.0f, 0.0f, 0.0f};
};
