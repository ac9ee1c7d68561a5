#include "render/scene/mesh_builder.h"

#include <algorithm>

#include <glm/mat4x4.hpp>

#include "render/platform_error.h"
#include "render/scene/frame.h"
#include "render/scene/model_cache.h"
#include "render/scene/xfile.h"

namespace {

// Adds the meshes of frame and of every frame below it, each under its accumulated transform.
void AddFrameMeshes(MeshBuilder& builder, const XFrame& frame, const glm::mat4& parentTransform) {
    const glm::mat4 transform = parentTransform * frame.transform;
    for (const auto& mesh : frame.meshes) builder.AddMesh(mesh, transform);
    for (const auto& child : frame.children) AddFrameMeshes(builder, child, transform);
}

}  // namespace

MeshBuilder::~MeshBuilder() {
    for (const auto& face : faces_) face->owner_ = nullptr;
}

void MeshBuilder::LoadFromFile(const std::string& path, int /*id*/, int /*flags*/) {
    const auto data = ModelCache::Instance().Load(path, "MeshBuilder.LoadFromFile");
    const std::size_t before = faces_.size();
    for (const auto& mesh : data->meshes) AddMesh(mesh, glm::mat4(1.0f));
    for (const auto& frame : data->frames) AddFrameMeshes(*this, frame, glm::mat4(1.0f));
    if (faces_.size() == before) {
        throw PlatformError("MeshBuilder.LoadFromFile: " + path + ": the file holds no mesh with faces");
    }
}

void MeshBuilder::AddMesh(const XMesh& mesh, const glm::mat4& transform) {
    faces_.reserve(faces_.size() + mesh.faces.size());
    for (std::size_t f = 0; f < mesh.faces.size(); ++f) {
        auto face = std::make_shared<Face>();
        const auto& corners = mesh.faces[f];
        face->corners_.reserve(corners.size());
        face->uvs_.reserve(corners.size());
        for (const auto index : corners) {
            face->corners_.push_back(glm::vec3(transform * glm::vec4(mesh.vertices[index], 1.0f)));
            face->uvs_.push_back(mesh.texcoords.empty() ? glm::vec2(0.0f) : mesh.texcoords[index]);
        }
        if (!mesh.faceMaterial.empty()) {
            const auto& material = mesh.materials[mesh.faceMaterial.size() == 1 ? mesh.faceMaterial[0]
                                                                                 : mesh.faceMaterial[f]];
            face->color_ = glm::vec3(material.faceColor);
        }
        face->owner_ = this;
        faces_.push_back(std::move(face));
    }
    GeometryChanged();
}

void MeshBuilder::AddFace(const FacePtr& face) {
    if (!face) throw PlatformError("MeshBuilder.AddFace: no face given");
    if (face->owner_ != nullptr) throw PlatformError("MeshBuilder.AddFace: the face already belongs to a mesh");
    face->owner_ = this;
    faces_.push_back(face);
    GeometryChanged();
}

void MeshBuilder::DeleteFace(const FacePtr& face) {
    const auto it = std::find(faces_.begin(), faces_.end(), face);
    if (it == faces_.end()) throw PlatformError("MeshBuilder.DeleteFace: the face is not part of this mesh");
    (*it)->owner_ = nullptr;
    faces_.erase(it);
    GeometryChanged();
}

void MeshBuilder::ScaleMesh(float sx, float sy, float sz) {
    for (const auto& face : faces_) {
        for (auto& corner : face->corners_) corner *= glm::vec3(sx, sy, sz);
    }
    GeometryChanged();
}

void MeshBuilder::SetColorRGB(float red, float green, float blue) {
    for (const auto& face : faces_) face->color_ = {red, green, blue};
    GeometryChanged();
}

void MeshBuilder::SetTexture(const TexturePtr& texture) {
    texture_ = texture;
}

const MeshGeometry& MeshBuilder::Geometry() const {
    if (geometryValid_) return geometry_;
    MeshGeometry geometry;
    geometry.faceColors.reserve(faces_.size());
    for (std::size_t f = 0; f < faces_.size(); ++f) {
        const Face& face = *faces_[f];
        geometry.faceColors.push_back(face.color_);
        geometry.packedColors.push_back(face.GetPackedColor());
        for (std::size_t i = 2; i < face.corners_.size(); ++i) {
            MeshTriangle triangle{{face.corners_[0], face.corners_[i - 1], face.corners_[i]},
                                  {face.uvs_[0], face.uvs_[i - 1], face.uvs_[i]},
                                  static_cast<std::uint32_t>(f)};
            geometry.triangles.push_back(triangle);
        }
        for (const auto& corner : face.corners_) geometry.box.Add(corner);
    }
    geometry.bvh.Build(geometry.triangles);
    geometry_ = std::move(geometry);
    geometryValid_ = true;
    return geometry_;
}

void MeshBuilder::GeometryChanged() {
    geometryValid_ = false;
    for (Frame* frame : shownBy_) frame->ContentChanged();
}
