#pragma once
// MeshBuilder: a mesh made of faces (it owns them), with one optional texture and a name.
// Coordinates are the mesh's own; the frames that show it as a visual place it in the scene.
// The triangle list, bounding box and pick hierarchy are derived on demand and kept until the
// next change.

#include <memory>
#include <string>
#include <vector>

#include "render/scene/face.h"
#include "render/scene/mesh_geometry.h"

class Frame;
class Texture;
using TexturePtr = std::shared_ptr<Texture>;
struct XMesh;

class MeshBuilder {
public:
    MeshBuilder() = default;
    MeshBuilder(const MeshBuilder&) = delete;
    MeshBuilder& operator=(const MeshBuilder&) = delete;
    ~MeshBuilder();

    // Adds every mesh of the X file at path (the program's path text; letter case and
    // backslashes do not matter) to this builder, with the file's frame transforms applied.
    // Throws PlatformError naming the path when the file is missing, bad, or holds no mesh.
    void LoadFromFile(const std::string& path, int id = 0, int flags = 0);
    // Appends face; throws PlatformError when it already belongs to a mesh.
    void AddFace(const FacePtr& face);
    // Removes face; throws PlatformError when it is not a face of this mesh.
    void DeleteFace(const FacePtr& face);
    // Scales every corner about the mesh origin.
    void ScaleMesh(float sx, float sy, float sz);
    // Gives every face this colour.
    void SetColorRGB(float red, float green, float blue);
    void SetTexture(const TexturePtr& texture);
    void SetName(const std::string& name) { name_ = name; }
    const std::string& GetName() const { return name_; }

    int GetFaceCount() const { return static_cast<int>(faces_.size()); }
    // 0 <= i < GetFaceCount().
    const FacePtr& GetFace(int i) const { return faces_[static_cast<std::size_t>(i)]; }
    const TexturePtr& GetTexture() const { return texture_; }
    // The faces as triangles with their box; valid until the next change of the mesh.
    const MeshGeometry& Geometry() const;
    // Adds the faces of one parsed mesh, corners transformed by transform (mesh coordinates).
    void AddMesh(const XMesh& mesh, const glm::mat4& transform);

private:
    friend class Face;
    friend class Frame;
    void GeometryChanged();

    std::vector<FacePtr> faces_;
    TexturePtr texture_;
    std::string name_;
    mutable MeshGeometry geometry_;
    mutable bool geometryValid_ = false;
    std::vector<Frame*> shownBy_;  // frames that have this mesh as a visual (told of changes)
};

using MeshBuilderPtr = std::shared_ptr<MeshBuilder>;
