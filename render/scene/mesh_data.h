#pragma once
// MeshData: the content of a mesh, its faces stored flat (corners, texture coordinates and a
// colour per face, in mesh coordinates), and the MeshGeometry derived from it. Mesh builders
// with equal content share one MeshData through MeshStore, so a crowd of bodies loaded from
// the same model files keeps each part's triangles and pick hierarchy once. A MeshData that
// is shared is never changed: a builder changes a copy of its own.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "render/scene/mesh_geometry.h"

struct XMesh;

class MeshData {
public:
    MeshData() = default;
    MeshData(const MeshData&) = delete;
    MeshData& operator=(const MeshData&) = delete;

    // A copy of the content, without the derived geometry.
    std::unique_ptr<MeshData> Clone() const;

    std::size_t FaceCount() const { return colors_.size(); }
    // 0 <= face < FaceCount().
    std::span<const glm::vec3> Corners(std::size_t face) const;
    std::span<const glm::vec2> TextureCoordinates(std::size_t face) const;
    glm::vec3 Color(std::size_t face) const { return colors_[face]; }

    // Changes; only for a MeshData that no one else shares.
    void AddFace(std::span<const glm::vec3> corners, std::span<const glm::vec2> uvs, glm::vec3 color);
    // Adds the faces of one parsed mesh, corners transformed by transform.
    void AddMesh(const XMesh& mesh, const glm::mat4& transform);
    void Scale(glm::vec3 factors);
    void SetColor(glm::vec3 color);
    // map(corners, uvs) sets the texture coordinates of one face from its corners, face by face.
    using TextureMapping = std::function<void(std::span<const glm::vec3> corners, std::span<glm::vec2> uvs)>;
    void MapTextureCoordinates(const TextureMapping& map);

    // The faces as triangles with their box and pick hierarchy, built at the first call (safe
    // from several threads at once) and kept: the content no longer changes by then.
    const MeshGeometry& Geometry() const;

    // For MeshStore: a hash of the content and exact (bitwise) equality of content.
    std::uint64_t Hash() const;
    bool SameContent(const MeshData& other) const;

private:
    std::vector<glm::vec3> corners_;
    std::vector<glm::vec2> uvs_;           // one per corner
    std::vector<std::uint32_t> faceEnds_;  // face f's corners end at faceEnds_[f]
    std::vector<glm::vec3> colors_;        // one per face
    mutable std::once_flag geometryBuilt_;
    mutable MeshGeometry geometry_;
};
