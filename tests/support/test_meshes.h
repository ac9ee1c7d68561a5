#pragma once
// Small meshes that the scene, spatial and world tests build their scenes from.

#include "render/scene/mesh_builder.h"
#include "render/scene/root.h"

// A square of side 2 * half in the plane y = 0 of the mesh, centred on its origin, facing up.
MeshBuilderPtr FloorMesh(Root& root, float half);
// A closed cube from -half to half on each axis (the game's cube faces, scaled), facing out.
MeshBuilderPtr CubeMesh(Root& root, float half);
