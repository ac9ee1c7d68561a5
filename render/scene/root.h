#pragma once
// Root: the retained-mode root (what Direct3DRMCreate returns). It makes frames, lights, mesh
// builders, faces, textures and wraps, and its Tick advances and draws the scenes: every frame
// with a rotation turns one step, then every viewport renders into its device's surface.
// Frames it made keep working after the root is dropped.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "render/scene/face.h"
#include "render/scene/frame.h"
#include "render/scene/light.h"
#include "render/scene/mesh_builder.h"
#include "render/scene/texture.h"
#include "render/scene/wrap.h"

class FrameRegistry;
class Viewport;

class Root {
public:
    Root();
    ~Root();

    // A new frame under parent, or a root frame when parent is nullptr.
    FramePtr CreateFrame(const FramePtr& parent);
    // type 0 (ambient) is the only kind; colour packed 0xAARRGGBB. Throws PlatformError otherwise.
    LightPtr CreateLight(int type, std::uint32_t color);
    MeshBuilderPtr CreateMeshBuilder();
    FacePtr CreateFace();
    // Throws PlatformError naming the path when the bitmap is missing or bad.
    TexturePtr LoadTexture(const std::string& path);
    // type 1 cylinder, 2 sphere (see Wrap). ref must be nullptr: the wrap's vectors are in the
    // mesh's own coordinates. Throws PlatformError otherwise.
    WrapPtr CreateWrap(int type, const FramePtr& ref, float ox, float oy, float oz, float dx, float dy, float dz,
                       float ux, float uy, float uz, float ou, float ov, float su, float sv);

    // Turns every rotating frame by its angle times delta, then renders every viewport.
    void Tick(float delta);

    // Viewports made on this root take part in Tick from their creation on.
    void AddViewport(const std::shared_ptr<Viewport>& viewport);

private:
    std::shared_ptr<FrameRegistry> registry_;
    std::vector<std::weak_ptr<Viewport>> viewports_;
};

using RootPtr = std::shared_ptr<Root>;
