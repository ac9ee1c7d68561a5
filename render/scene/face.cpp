/*
 * Edits a face's corners, texture coordinates and colour, passing each change on to the mesh
 * builder that holds it.
 */
#include "render/scene/face.h"

#include <algorithm>
#include <cmath>

#include "render/scene/mesh_builder.h"
#include "render/scene/packed_color.h"

void Face::AddVertex(float x, float y, float z) {
    corners_.push_back({x, y, z});
    // Keeps uvs_ as long as corners_, so one index serves both.
    uvs_.push_back({0.0f, 0.0f});
    Changed();
}

void Face::SetColorRGB(float red, float green, float blue) {
    color_ = {red, green, blue};
    Changed();
}

void Face::SetTextureCoordinates(int i, float u, float v) {
    uvs_[static_cast<std::size_t>(i)] = {u, v};
    Changed();
}

std::uint32_t PackColor(glm::vec3 color) { return PackColorRGB(color.r, color.g, color.b); }

void Face::Changed() {
    if (owner_ != nullptr) owner_->GeometryChanged();
}
