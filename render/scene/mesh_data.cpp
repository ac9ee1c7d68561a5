/*
 * Keeps a mesh's faces in flat arrays: corners and texture coordinates run in parallel, face after
 * face, and an end offset per face marks where its run stops. Geometry() derives triangles, packed
 * colours, the box and the pick hierarchy from them once and keeps the result. Edits therefore
 * have to come before the first Geometry() call; later ones need a Clone(). Hash() and
 * SameContent() work on the raw arrays, so equal contents can be recognised and shared.
 */
#include "render/scene/mesh_data.h"

#include <cstring>

#include "render/model/xfile_data.h"
#include "render/scene/face.h"

namespace {

// 64-bit FNV-1a over the bytes of a vector of plain values.
template <typename T>
void HashBytes(std::uint64_t& hash, const std::vector<T>& values) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(values.data());
    const std::size_t size = values.size() * sizeof(T);
    for (std::size_t i = 0; i < size; ++i) {
        hash ^= bytes[i];
        hash *= 0x100000001b3ull;
    }
    // The length marks where an array ends, so the same bytes split differently between two arrays
    // feed the hash differently.
    hash ^= size;
    hash *= 0x100000001b3ull;
}

template <typename T>
bool SameBytes(const std::vector<T>& a, const std::vector<T>& b) {
    // Compares bytes as the hash does: 0.0f and -0.0f differ. The empty test keeps a null data()
    // away from memcmp.
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

}  // namespace

// The derived geometry is left out, so the copy can be changed and then builds its own.
std::unique_ptr<MeshData> MeshData::Clone() const {
    auto copy = std::make_unique<MeshData>();
    copy->corners_ = corners_;
    copy->uvs_ = uvs_;
    copy->faceEnds_ = faceEnds_;
    copy->colors_ = colors_;
    return copy;
}

std::span<const glm::vec3> MeshData::Corners(std::size_t face) const {
    // With ends 3 and 7, face 1 begins at 3 and has 4 corners. face must be below FaceCount().
    const std::uint32_t begin = face == 0 ? 0 : faceEnds_[face - 1];
    return {corners_.data() + begin, faceEnds_[face] - begin};
}

std::span<const glm::vec2> MeshData::TextureCoordinates(std::size_t face) const {
    const std::uint32_t begin = face == 0 ? 0 : faceEnds_[face - 1];
    return {uvs_.data() + begin, faceEnds_[face] - begin};
}

// uvs must be as long as corners, because one offset serves both arrays.
void MeshData::AddFace(std::span<const glm::vec3> corners, std::span<const glm::vec2> uvs, glm::vec3 color) {
    corners_.insert(corners_.end(), corners.begin(), corners.end());
    uvs_.insert(uvs_.end(), uvs.begin(), uvs.end());
    faceEnds_.push_back(static_cast<std::uint32_t>(corners_.size()));
    colors_.push_back(color);
}

void MeshData::AddMesh(const XMesh& mesh, const glm::mat4& transform) {
    colors_.reserve(colors_.size() + mesh.faces.size());
    faceEnds_.reserve(faceEnds_.size() + mesh.faces.size());
    for (std::size_t f = 0; f < mesh.faces.size(); ++f) {
        for (const auto index : mesh.faces[f]) {
            corners_.push_back(glm::vec3(transform * glm::vec4(mesh.vertices[index], 1.0f)));
            // Zeros stand in for absent coordinates to keep uvs_ parallel to corners_.
            uvs_.push_back(mesh.texcoords.empty() ? glm::vec2(0.0f) : mesh.texcoords[index]);
        }
        faceEnds_.push_back(static_cast<std::uint32_t>(corners_.size()));
        glm::vec3 color(1.0f);
        if (!mesh.faceMaterial.empty()) {
            // A single material entry applies to the whole mesh; otherwise the face number selects
            // it.
            const auto& material =
                mesh.materials[mesh.faceMaterial.size() == 1 ? mesh.faceMaterial[0] : mesh.faceMaterial[f]];
            color = glm::vec3(material.faceColor);
        }
        colors_.push_back(color);
    }
}

void MeshData::Scale(glm::vec3 factors) {
    for (auto& corner : corners_) corner *= factors;
}

void MeshData::SetColor(glm::vec3 color) {
    for (auto& faceColor : colors_) faceColor = color;
}

void MeshData::MapTextureCoordinates(const TextureMapping& map) {
    std::uint32_t begin = 0;
    for (const std::uint32_t end : faceEnds_) {
        map(std::span<const glm::vec3>(corners_.data() + begin, end - begin),
            std::span<glm::vec2>(uvs_.data() + begin, end - begin));
        begin = end;
    }
}

const MeshGeometry& MeshData::Geometry() const {
    // Concurrent first callers wait for one build. If it throws, geometry_ is untouched and the
    // next call tries again.
    std::call_once(geometryBuilt_, [this] {
        MeshGeometry geometry;
        geometry.faceColors = colors_;
        geometry.packedColors.reserve(colors_.size());
        std::uint32_t begin = 0;
        for (std::size_t f = 0; f < colors_.size(); ++f) {
            geometry.packedColors.push_back(PackColor(colors_[f]));
            const std::uint32_t end = faceEnds_[f];
            // Fans the face around its first corner: corners 10 to 14 give (10,11,12), (10,12,13)
            // and (10,13,14). Fewer than three corners give no triangle, yet still widen the box
            // below.
            for (std::uint32_t i = begin + 2; i < end; ++i) {
                MeshTriangle triangle{{corners_[begin], corners_[i - 1], corners_[i]},
                                      {uvs_[begin], uvs_[i - 1], uvs_[i]},
                                      static_cast<std::uint32_t>(f)};
                geometry.triangles.push_back(triangle);
            }
            for (std::uint32_t i = begin; i < end; ++i) geometry.box.Add(corners_[i]);
            begin = end;
        }
        geometry.bvh.Build(geometry.triangles);
        geometry_ = std::move(geometry);
    });
    return geometry_;
}

std::uint64_t MeshData::Hash() const {
    std::uint64_t hash = 0xcbf29ce484222325ull;
    HashBytes(hash, corners_);
    HashBytes(hash, uvs_);
    HashBytes(hash, faceEnds_);
    HashBytes(hash, colors_);
    return hash;
}

// Settles what equal hashes only suggest.
bool MeshData::SameContent(const MeshData& other) const {
    return SameBytes(corners_, other.corners_) && SameBytes(uvs_, other.uvs_) &&
           SameBytes(faceEnds_, other.faceEnds_) && SameBytes(colors_, other.colors_);
}
