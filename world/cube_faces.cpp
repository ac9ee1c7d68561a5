/*
 * Turns the constant cube table into mesh faces, so that index i of the returned array is row i of
 * the table.
 */
#include "world/cube_faces.h"

#include "render/scene/root.h"

std::array<FacePtr, 6> BuildCubeFaces(Root& root, const FramePtr& frame, const MeshBuilderPtr& mesh) {
    std::array<FacePtr, 6> faces;
    // Each slot needs its own face object before the fill loop.
    for (auto& face : faces) face = root.CreateFace();
    frame->AddVisual(mesh);
    for (std::size_t i = 0; i < faces.size(); ++i) {
        const CubeFace& side = kCubeFaces[i];
        for (const auto& c : side.corner) faces[i]->AddVertex(c[0], c[1], c[2]);
        faces[i]->SetColorRGB(side.color[0], side.color[1], side.color[2]);
        mesh->AddFace(faces[i]);
    }
    return faces;
}
