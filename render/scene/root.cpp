/*
 * Makes the objects of a scene and draws it through the viewports handed out. Frames and mesh
 * builders receive the root's shared context, which ties them together and outlives the root,
 * while lights, faces, wraps and textures are made without it. The root itself keeps a running
 * count of the texture pixels loaded and weak references to its viewports. A tick first turns the
 * rotating frames in the context, then walks those viewports and renders each one still alive.
 */
#include "render/scene/root.h"

#include "render/display/display_draw.h"
#include "render/display/surface.h"
#include "render/platform_error.h"
#include "render/raster/device_guids.h"
#include "render/scene/device.h"
#include "render/scene/root_context.h"
#include "render/scene/viewport.h"

Root::Root() : context_(std::make_shared<RootContext>()) {}

Root::~Root() = default;

FramePtr Root::CreateFrame(const FramePtr& parent) {
    auto frame = std::make_shared<Frame>(context_);
    if (parent) parent->AddChild(frame);
    return frame;
}

LightPtr Root::CreateLight(int type, std::uint32_t color) {
    if (type != Light::kAmbient) {
        throw PlatformError("CreateLight: light type " + std::to_string(type) + " is not supported (0 ambient)");
    }
    return std::make_shared<Light>(color);
}

MeshBuilderPtr Root::CreateMeshBuilder() { return std::make_shared<MeshBuilder>(context_); }

FacePtr Root::CreateFace() { return std::make_shared<Face>(); }

TexturePtr Root::LoadTexture(const std::string& path) {
    // The loader is told how much of the allowance is left and refuses a bitmap whose header asks
    // for more.
    TexturePtr texture = Texture::LoadFromFile(path, "LoadTexture", Texture::kMaxSetPixels - texturePixels_);
    // Reached only when the load succeeded, so a failed one uses up nothing. The count never goes
    // down: a texture that has been dropped still takes its share.
    texturePixels_ += texture->Texels().size();
    return texture;
}

WrapPtr Root::CreateWrap(int type, const FramePtr& ref, float ox, float oy, float oz, float dx, float dy, float dz,
                         float ux, float uy, float uz, float ou, float ov, float su, float sv) {
    if (ref) throw PlatformError("CreateWrap: a reference frame is not supported; give the wrap in mesh coordinates");
    return std::make_shared<Wrap>(type, glm::vec3(ox, oy, oz), glm::vec3(dx, dy, dz), glm::vec3(ux, uy, uz), ou, ov, su,
                                  sv);
}

std::shared_ptr<Device> Root::CreateDeviceFromSurface(const std::string& guid, const std::shared_ptr<DisplayDraw>& draw,
                                                      const std::shared_ptr<Surface>& surface, int flags) {
    if (!draw) throw PlatformError("CreateDeviceFromSurface: no DirectDraw object given");
    if (!surface) throw PlatformError("CreateDeviceFromSurface: no surface given");
    if (flags != 0)
        throw PlatformError("CreateDeviceFromSurface: flags " + std::to_string(flags) + " are not supported");
    RasterDevice kind;
    if (guid.empty() || guid == kThreadedDeviceGuid) {
        kind = RasterDevice::Threaded;
    } else if (guid == kReferenceDeviceGuid) {
        kind = RasterDevice::Reference;
    } else {
        throw PlatformError("CreateDeviceFromSurface: no 3D device has the GUID '" + guid + "'");
    }
    return Device::AtScale(kind, surface->Color(), surface, surface->Scale());
}

std::shared_ptr<Viewport> Root::CreateViewport(const std::shared_ptr<Device>& device, const FramePtr& camera, int left,
                                               int top, int width, int height) {
    auto viewport = std::make_shared<Viewport>(device, camera, left, top, width, height);
    // Kept as a weak reference, so the viewport must be held elsewhere to go on being drawn.
    viewports_.push_back(viewport);
    return viewport;
}

MeshStore& Root::Meshes() { return context_->meshes; }

void Root::Tick(float delta) {
    // Comes before Draw so that the picture shows this step's rotation, and outside the drawing
    // check so that frames turn even while drawing is off.
    context_->rotating.MoveAll(delta);
    Draw();
}

void Root::Draw() {
    if (!drawing_) return;
    // The survivors keep their order, so viewports render in the order they were created.
    std::erase_if(viewports_, [](const std::weak_ptr<Viewport>& weak) { return weak.expired(); });
    for (const auto& weak : viewports_) {
        if (const auto viewport = weak.lock()) viewport->Render();
    }
}
