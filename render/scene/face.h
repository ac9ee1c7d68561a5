#pragma once
// Face: one polygon of a mesh, its corners in drawing order (mesh coordinates), a texture
// coordinate per corner and one colour (red, green, blue from 0 to 1; white until set).
// A face belongs to at most one mesh builder; changing it tells that builder.

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "render/scene/vector.h"

class MeshBuilder;

// A colour (red, green, blue from 0 to 1) packed as 0xFFRRGGBB.
std::uint32_t PackColor(glm::vec3 color);

class Face {
public:
    // Appends a corner; the front of the face is the side from which the corners run clockwise.
    void AddVertex(float x, float y, float z);
    void SetColorRGB(float red, float green, float blue);

    int GetVertexCount() const { return static_cast<int>(corners_.size()); }
    // 0 <= i < GetVertexCount().
    Vector GetVertex(int i) const { return corners_[static_cast<std::size_t>(i)]; }
    glm::vec2 GetTextureCoordinates(int i) const { return uvs_[static_cast<std::size_t>(i)]; }
    void SetTextureCoordinates(int i, float u, float v);
    glm::vec3 GetColor() const { return color_; }
    // The colour packed as 0xFFRRGGBB.
    std::uint32_t GetPackedColor() const { return PackColor(color_); }

private:
    friend class MeshBuilder;
    void Changed();

    std::vector<Vector> corners_;
    std::vector<glm::vec2> uvs_;
    glm::vec3 color_{1.0f, 1.0f, 1.0f};
    MeshBuilder* owner_ = nullptr;  // the builder this face was added to, if any
};

using FacePtr = std::shared_ptr<Face>;
