#include "render/scene/mesh_builder.h"

#include <algorithm>
#include <mutex>
#include <utility>

#include <glm/mat4x4.hpp>

#include "render/model/xfile.h"
#include "render/platform/case_insensitive_path.h"
#include "render/platform/file_kind.h"
#include "render/platform_error.h"
#include "render/scene/frame.h"
#include "render/scene/root_context.h"

namespace {

// Adds the meshes of frame and of every frame below it to target (a builder or a content),
// each under its accumulated transform.
template <typename Target>
void AddFrameMeshes(Target& target, const XFrame& frame, const glm::mat4& parentTransform) {
    const glm::mat4 transform = parentTransform * frame.transform;
    for (const auto& mesh : frame.meshes) target.AddMesh(mesh, transform);
    for (const auto& child : frame.children) AddFrameMeshes(target, child, transform);
}

// Every mesh of a model file, as a builder loading it takes them.
template <typename Target>
void AddFileMeshes(Target& target, const XFileData& file) {
    for (const auto& mesh : file.meshes) target.AddMesh(mesh, glm::mat4(1.0f));
    for (const auto& frame : file.frames) AddFrameMeshes(target, frame, glm::mat4(1.0f));
}

// The content of every mesh of a model file, each under its frames' transforms, shared by
// every builder of the root that loads the file. Model files stay parsed as long as the
// root's context, so their contents are kept as long.
std::shared_ptr<const MeshData> FileContent(RootContext& context, const XFileData& file) {
    auto& content = context.fileContents[&file];
    if (!content) {
        auto data = std::make_unique<MeshData>();
        AddFileMeshes(*data, file);
        content = context.meshes.Share(std::move(data));
    }
    return content;
}

}  // namespace

MeshBuilder::MeshBuilder(std::shared_ptr<RootContext> context) : context_(std::move(context)) {
    if (!context_) throw PlatformError("MeshBuilder: no root to make it");
}

MeshBuilder::~MeshBuilder() {
    if (faces_) {
        for (const auto& face : *faces_) face->owner_ = nullptr;
    }
}

void MeshBuilder::LoadFromFile(const std::string& path, int /*id*/, int /*flags*/) {
    const auto data = context_->models.Load(path, "MeshBuilder.LoadFromFile");
    if (data->FaceCount() == 0) {
        throw PlatformError(
            "MeshBuilder.LoadFromFile: " + ShownPath(ResolveCaseInsensitive(path, "MeshBuilder.LoadFromFile")) +
            ": the file holds no mesh with faces");
    }
    if (!faces_ && GetFaceCount() == 0) {
        // The usual case: a fresh builder takes the file's content as every other builder
        // that loaded it did.
        shared_ = FileContent(*context_, *data);
        own_.reset();
        GeometryChanged();
        return;
    }
    AddFileMeshes(*this, *data);
}

void MeshBuilder::AddMesh(const XMesh& mesh, const glm::mat4& transform) {
    if (!faces_) {
        OwnContent().AddMesh(mesh, transform);
        GeometryChanged();
        return;
    }
    MeshData added;
    added.AddMesh(mesh, transform);
    AddFacesOf(added);
    GeometryChanged();
}

void MeshBuilder::AddFace(const FacePtr& face) {
    if (!face) throw PlatformError("MeshBuilder.AddFace: no face given");
    if (face->owner_ != nullptr) throw PlatformError("MeshBuilder.AddFace: the face already belongs to a mesh");
    MakeFaces();
    face->owner_ = this;
    faces_->push_back(face);
    GeometryChanged();
}

void MeshBuilder::DeleteFace(const FacePtr& face) {
    MakeFaces();
    const auto it = std::find(faces_->begin(), faces_->end(), face);
    if (it == faces_->end()) throw PlatformError("MeshBuilder.DeleteFace: the face is not part of this mesh");
    (*it)->owner_ = nullptr;
    faces_->erase(it);
    GeometryChanged();
}

void MeshBuilder::ScaleMesh(float sx, float sy, float sz) {
    if (faces_) {
        for (const auto& face : *faces_) {
            for (auto& corner : face->corners_) corner *= glm::vec3(sx, sy, sz);
        }
    } else if (GetFaceCount() > 0) {
        OwnContent().Scale({sx, sy, sz});
    }
    GeometryChanged();
}

void MeshBuilder::SetColorRGB(float red, float green, float blue) {
    if (faces_) {
        for (const auto& face : *faces_) face->color_ = {red, green, blue};
    } else if (GetFaceCount() > 0) {
        OwnContent().SetColor({red, green, blue});
    }
    GeometryChanged();
}

void MeshBuilder::MapTextureCoordinates(const MeshData::TextureMapping& map) {
    if (faces_) {
        for (const auto& face : *faces_) map(face->corners_, face->uvs_);
    } else if (GetFaceCount() > 0) {
        OwnContent().MapTextureCoordinates(map);
    }
    GeometryChanged();
}

void MeshBuilder::SetName(const std::string& name) {
    if (name.empty()) {
        name_.reset();
    } else {
        name_ = std::make_unique<std::string>(name);
    }
}

const std::string& MeshBuilder::GetName() const {
    static const std::string none;
    return name_ ? *name_ : none;
}

void MeshBuilder::SetTexture(const TexturePtr& texture) { texture_ = texture; }

int MeshBuilder::GetFaceCount() const {
    if (faces_) return static_cast<int>(faces_->size());
    const MeshData* content = own_ ? own_.get() : shared_.get();
    return content ? static_cast<int>(content->FaceCount()) : 0;
}

const FacePtr& MeshBuilder::GetFace(int i) const {
    MakeFaces();
    return (*faces_)[static_cast<std::size_t>(i)];
}

MeshData& MeshBuilder::OwnContent() {
    if (!own_) {
        own_ = shared_ ? shared_->Clone() : std::make_unique<MeshData>();
        shared_.reset();
    }
    return *own_;
}

void MeshBuilder::AddFacesOf(const MeshData& content) const {
    auto* self = const_cast<MeshBuilder*>(this);  // the faces tell this builder of their changes
    faces_->reserve(faces_->size() + content.FaceCount());
    for (std::size_t f = 0; f < content.FaceCount(); ++f) {
        auto face = std::make_shared<Face>();
        const auto corners = content.Corners(f);
        const auto uvs = content.TextureCoordinates(f);
        face->corners_.assign(corners.begin(), corners.end());
        face->uvs_.assign(uvs.begin(), uvs.end());
        face->color_ = content.Color(f);
        face->owner_ = self;
        faces_->push_back(std::move(face));
    }
}

void MeshBuilder::MakeFaces() const {
    if (faces_) return;
    faces_ = std::make_unique<std::vector<FacePtr>>();
    const MeshData* content = own_ ? own_.get() : shared_.get();
    if (content != nullptr) AddFacesOf(*content);
    // The faces hold the content from now on; shared_ is derived from them when next needed.
    if (own_) {
        own_.reset();
        ready_.store(false, std::memory_order_release);
    }
}

void MeshBuilder::ShareContent() const {
    // Several threads may ask for the geometry of one builder at once.
    const std::lock_guard lock(context_->sharing);
    if (ready_.load(std::memory_order_relaxed)) return;
    std::unique_ptr<MeshData> content;
    if (faces_) {
        content = std::make_unique<MeshData>();
        for (const auto& face : *faces_) content->AddFace(face->corners_, face->uvs_, face->color_);
    } else {
        content = std::move(own_);
    }
    if (content) shared_ = context_->meshes.Share(std::move(content));
    ready_.store(true, std::memory_order_release);
}

const MeshGeometry& MeshBuilder::Geometry() const {
    if (!ready_.load(std::memory_order_acquire)) ShareContent();
    static const MeshData empty;
    return shared_ ? shared_->Geometry() : empty.Geometry();
}

void MeshBuilder::GeometryChanged() {
    ready_.store(false, std::memory_order_release);
    for (Frame* frame : shownBy_) frame->ContentChanged();
}
