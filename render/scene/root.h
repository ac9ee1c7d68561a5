#pragma once
// Root: the retained-mode root (what Direct3DRMCreate returns). It makes frames, lights, mesh
// builders, faces, textures and wraps, and its Tick advances and draws the scenes: every frame
// with a rotation turns one step, then every viewport renders into its device's surface.
// Frames and mesh builders it made keep working after the root is dropped: they share its
// RootContext (the rotating frames, the parsed models, the shared mesh contents).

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

class Device;
class DisplayDraw;
class MeshStore;
struct RootContext;
class Surface;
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
    // Throws PlatformError naming the path when the bitmap is missing or bad, or when it would
    // take this root's textures past Texture::kMaxSetPixels.
    TexturePtr LoadTexture(const std::string& path);
    // type 1 cylinder, 2 sphere (see Wrap). ref must be nullptr: the wrap's vectors are in the
    // mesh's own coordinates. Throws PlatformError otherwise.
    WrapPtr CreateWrap(int type, const FramePtr& ref, float ox, float oy, float oz, float dx, float dy, float dz,
                       float ux, float uy, float uz, float ou, float ov, float su, float sv);

    // A 3D device drawing into surface's pixels: guid "" or "IID_IDirect3DHALDevice" is the
    // threaded device, the reference device's GUID the single-threaded one. Throws
    // PlatformError naming the GUID for any other, or when draw or surface is missing.
    std::shared_ptr<Device> CreateDeviceFromSurface(const std::string& guid, const std::shared_ptr<DisplayDraw>& draw,
                                                    const std::shared_ptr<Surface>& surface, int flags);
    // A viewport of device's surface through camera (its rectangle in the surface's display
    // pixels); it takes part in every Tick from now on.
    std::shared_ptr<Viewport> CreateViewport(const std::shared_ptr<Device>& device, const FramePtr& camera, int left,
                                             int top, int width, int height);

    // Turns every rotating frame by its angle times delta, then renders every viewport (unless
    // drawing is off).
    void Tick(float delta);
    // Renders every viewport (unless drawing is off) and turns nothing: the picture of a
    // world that stands still.
    void Draw();
    // Off while nothing would show the pictures (a minimised or hidden window): Tick then only
    // moves the frames, and the surfaces keep their last picture. On at creation.
    void SetDrawing(bool drawing) { drawing_ = drawing; }
    bool IsDrawing() const { return drawing_; }

    // The mesh contents this root's builders share (for tests and measurements).
    MeshStore& Meshes();

private:
    std::shared_ptr<RootContext> context_;
    std::size_t texturePixels_ = 0;                   // the pixels of every texture loaded so far
    std::vector<std::weak_ptr<Viewport>> viewports_;  // held by their owners, not by the root
    bool drawing_ = true;
};

using RootPtr = std::shared_ptr<Root>;
