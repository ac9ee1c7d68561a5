/*
 * Builds each mesh from faces whose corner order decides which way they face.
 */
#include "tests/support/test_meshes.h"

#include "world/cube_faces.h"

MeshBuilderPtr FloorMesh(Root& root, float half) {
    auto mesh = root.CreateMeshBuilder();
    auto face = root.CreateFace();
    // The first edge runs along +z and the second along +x; their cross product is +y, so the
    // square faces up.
    face->AddVertex(-half, 0, -half);
    face->AddVertex(-half, 0, half);
    face->AddVertex(half, 0, half);
    face->AddVertex(half, 0, -half);
    mesh->AddFace(face);
    return mesh;
}

MeshBuilderPtr CubeMesh(Root& root, float half) {
    auto mesh = root.CreateMeshBuilder();
    for (const auto& side : kCubeFaces) {
        auto face = root.CreateFace();
        for (const auto& c : side.corner) face->AddVertex(c[0] * half / 2, c[1] * half / 2, c[2] * half / 2);
        mesh->AddFace(face);
    }
    return mesh;
}
