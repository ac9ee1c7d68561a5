#pragma once
// MeshBuilder: a mesh made of faces, with one optional texture and a name. Coordinates are
// the mesh's own; the frames that show it as a visual place it in the scene. Its content
// (corners, texture coordinates, face colours) and what is derived from it (triangles,
// bounding box, pick hierarchy) live in a MeshData that builders with equal content share:
// every body's head is the same head. A change makes a copy of the builder's own first, so
// it never shows on another builder. The faces are Face objects only once someone asks for
// one (GetFace, AddFace, DeleteFace); from then on the builder owns them and derives its
// content from them.

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "render/scene/face.h"
#include "render/scene/mesh_data.h"
#include "render/scene/mesh_geometry.h"
#include "render/scene/pointer_list.h"

class Frame;
class Texture;
struct RootContext;
using TexturePtr = std::shared_ptr<Texture>;
struct XMesh;

class MeshBuilder {
public:
    // context: that of the root that makes the builder, whose models it loads and whose equal
    // contents it shares. Throws PlatformError when there is none.
    explicit MeshBuilder(std::shared_ptr<RootContext> context);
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
    // Sets the texture coordinates of every face from its corners, face by face.
    void MapTextureCoordinates(const MeshData::TextureMapping& map);
    void SetTexture(const TexturePtr& texture);
    void SetName(const std::string& name);
    const std::string& GetName() const;

    int GetFaceCount() const;
    // 0 <= i < GetFaceCount(). The face is this builder's own: changing it changes only this mesh.
    const FacePtr& GetFace(int i) const;
    const TexturePtr& GetTexture() const { return texture_; }
    // The faces as triangles with their box; valid until the next change of the mesh. Safe
    // from several threads at once while the mesh does not change.
    const MeshGeometry& Geometry() const;
    // The content in use, shared with every builder of equal content (after Geometry()).
    const MeshData* Content() const { return shared_.get(); }
    // Adds the faces of one parsed mesh, corners transformed by transform (mesh coordinates).
    void AddMesh(const XMesh& mesh, const glm::mat4& transform);

private:
    friend class Face;
    friend class Frame;
    void GeometryChanged();
    // The content to change: this builder's own copy (made now if it still shares one).
    MeshData& OwnContent();
    // Turns the content into Face objects that this builder owns from now on.
    void MakeFaces() const;
    // Appends a face of this builder's own for every face of content.
    void AddFacesOf(const MeshData& content) const;
    // Makes shared_ the current content, shared with equal ones.
    void ShareContent() const;

    // Without faces of its own (faces_ null) the content is own_ while it is being changed,
    // else shared_; with faces, shared_ is derived from them. ready_: shared_ is the current
    // content. A crowd has many builders, so what few of them have is held by pointer.
    mutable std::shared_ptr<const MeshData> shared_;
    std::shared_ptr<RootContext> context_;  // the root's: the models it loads, the contents it shares
    mutable std::unique_ptr<MeshData> own_;
    mutable std::unique_ptr<std::vector<FacePtr>> faces_;
    TexturePtr texture_;
    std::unique_ptr<std::string> name_;  // null: no name
    PointerList<Frame*> shownBy_;        // frames that have this mesh as a visual (told of changes)
    mutable std::atomic<bool> ready_{false};
};

using MeshBuilderPtr = std::shared_ptr<MeshBuilder>;
