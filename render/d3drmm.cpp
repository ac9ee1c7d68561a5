#include "render/d3drmm.h"

#include "render/display/display_draw.h"
#include "render/display/surface.h"
#include "render/display/surface_desc.h"
#include "render/dx.h"
#include "render/platform/window.h"
#include "render/scene/device.h"
#include "render/scene/root.h"
#include "render/scene/viewport.h"

namespace D3dRMm {

std::string DriverGuid;
std::string DeviceGuid;
std::shared_ptr<DisplayDraw> DisplayDrawObject;
std::shared_ptr<SurfaceDesc> SurfaceDescription;
std::shared_ptr<Surface> PrimarySurface;
std::shared_ptr<Surface> BackBuffer;
std::shared_ptr<Root> RetainedRoot;
std::shared_ptr<Device> RenderDevice;
std::shared_ptr<Frame> SceneFrame;
std::shared_ptr<Frame> CameraFrame;
std::shared_ptr<Frame> ProbeFrame;
std::shared_ptr<Viewport> MainViewport;
std::shared_ptr<Texture> TexPapa;
std::shared_ptr<Texture> TexDerevo;
std::shared_ptr<Texture> TexTrawa;
std::string ProgramFolder;

namespace {

std::shared_ptr<Window> mainWindow;
std::string captionWithoutWindow;

// Scene frames, the ambient light and the textures: the part of the start-up that needs no
// display. The caller has made RetainedRoot.
void BuildScene() {
    SceneFrame = RetainedRoot->CreateFrame(nullptr);
    CameraFrame = RetainedRoot->CreateFrame(SceneFrame);
    ProbeFrame = RetainedRoot->CreateFrame(SceneFrame);
    SceneFrame->SetName("Scene");
}

void AddLightAndTextures(bool loadTextures) {
    SceneFrame->AddLight(RetainedRoot->CreateLight(0, Dx::Instance().CreateColorRGB(1, 1, 1)));
    if (loadTextures) {
        TexPapa = RetainedRoot->LoadTexture(ProgramFolder + "\\textures\\papa.bmp");
        TexDerevo = RetainedRoot->LoadTexture(ProgramFolder + "\\textures\\derevo1.bmp");
        TexTrawa = RetainedRoot->LoadTexture(ProgramFolder + "\\textures\\trawa.bmp");
    }
}

}  // namespace

void InitDisplay(const std::shared_ptr<Window>& window, int width, int height, int bitsPerPixel) {
    mainWindow = window;
    DisplayDrawObject = Dx::Instance().DirectDrawCreate(DriverGuid);
    DisplayDrawObject->SetCooperativeLevel(window, DisplayDraw::kFullScreenExclusive);
    DisplayDrawObject->SetDisplayMode(width, height, bitsPerPixel, 0, 0);
    SurfaceDescription = std::make_shared<SurfaceDesc>();
    SurfaceDescription->flags = SurfaceFlags::kPrimaryRequest;
    SurfaceDescription->caps = SurfaceCaps::kFlippingPrimary;
    SurfaceDescription->backBufferCount = 1;
    PrimarySurface = DisplayDrawObject->CreateSurface(*SurfaceDescription);
    BackBuffer = PrimarySurface->GetAttachedSurface(SurfaceCaps::kRenderBackBuffer);
    RetainedRoot = Dx::Instance().Direct3DRMCreate();
    RenderDevice = RetainedRoot->CreateDeviceFromSurface(DeviceGuid, DisplayDrawObject, BackBuffer, 0);
    RenderDevice->SetDither(1);
    BuildScene();
    MainViewport = RetainedRoot->CreateViewport(RenderDevice, CameraFrame, 0, 0, width, height);
    AddLightAndTextures(true);
}

void ClearBackBuffer(const std::shared_ptr<Surface>& surface) {
    surface->GetSurfaceDesc(*SurfaceDescription);
    surface->BltColorFill(SurfaceRect{0, 0, SurfaceDescription->width, SurfaceDescription->height}, 0);
}

void ReleaseDisplay() {
    MainViewport.reset();
    RenderDevice.reset();
    RetainedRoot.reset();
    DisplayDrawObject.reset();
}

void SetMainCaption(const std::string& text) {
    if (mainWindow) {
        mainWindow->SetCaption(text);
    } else {
        captionWithoutWindow = text;
    }
}

std::string MainCaption() { return mainWindow ? mainWindow->Caption() : captionWithoutWindow; }

void InitSceneOnly(bool loadTextures) {
    mainWindow.reset();
    captionWithoutWindow.clear();
    MainViewport.reset();
    RenderDevice.reset();
    TexPapa.reset();
    TexDerevo.reset();
    TexTrawa.reset();
    RetainedRoot = Dx::Instance().Direct3DRMCreate();
    BuildScene();
    AddLightAndTextures(loadTextures);
}

}  // namespace D3dRMm
