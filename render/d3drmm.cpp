#include "render/d3drmm.h"

#include "render/display/display_draw.h"
#include "render/display/surface.h"
#include "render/display/surface_desc.h"
#include "render/platform/window.h"
#include "render/scene/device.h"
#include "render/scene/root.h"
#include "render/scene/viewport.h"

namespace D3dRMm {

namespace {

// Scene frames, the ambient light and the textures: the part of the start-up that needs no
// display. The caller has made the root.
void BuildScene(RenderState& state) {
    state.sceneFrame = state.retainedRoot->CreateFrame(nullptr);
    state.cameraFrame = state.retainedRoot->CreateFrame(state.sceneFrame);
    state.probeFrame = state.retainedRoot->CreateFrame(state.sceneFrame);
    state.sceneFrame->SetName("Scene");
}

void AddLightAndTextures(RenderState& state, bool loadTextures) {
    state.sceneFrame->AddLight(state.retainedRoot->CreateLight(0, state.dx.CreateColorRGB(1, 1, 1)));
    if (loadTextures) {
        state.texPapa = state.retainedRoot->LoadTexture(state.programFolder + "\\textures\\papa.bmp");
        state.texDerevo = state.retainedRoot->LoadTexture(state.programFolder + "\\textures\\derevo1.bmp");
        state.texTrawa = state.retainedRoot->LoadTexture(state.programFolder + "\\textures\\trawa.bmp");
    }
}

}  // namespace

void InitDisplay(const std::shared_ptr<Window>& window, int width, int height, int bitsPerPixel) {
    RenderState& state = RenderState::Current();
    state.mainWindow = window;
    state.displayDraw = state.dx.DirectDrawCreate(state.driverGuid);
    state.displayDraw->SetCooperativeLevel(window, DisplayDraw::kFullScreenExclusive);
    state.displayDraw->SetDisplayMode(width, height, bitsPerPixel, 0, 0);
    state.displayDraw->SetRenderScale(state.renderScale);
    state.surfaceDescription = std::make_shared<SurfaceDesc>();
    state.surfaceDescription->flags = SurfaceFlags::kPrimaryRequest;
    state.surfaceDescription->caps = SurfaceCaps::kFlippingPrimary;
    state.surfaceDescription->backBufferCount = 1;
    state.primarySurface = state.displayDraw->CreateSurface(*state.surfaceDescription);
    state.backBuffer = state.primarySurface->GetAttachedSurface(SurfaceCaps::kRenderBackBuffer);
    state.retainedRoot = state.dx.Direct3DRMCreate();
    state.renderDevice =
        state.retainedRoot->CreateDeviceFromSurface(state.deviceGuid, state.displayDraw, state.backBuffer, 0);
    state.renderDevice->SetDither(1);
    BuildScene(state);
    state.mainViewport = state.retainedRoot->CreateViewport(state.renderDevice, state.cameraFrame, 0, 0, width, height);
    AddLightAndTextures(state, true);
}

void ClearBackBuffer(const std::shared_ptr<Surface>& surface) {
    SurfaceDesc& description = *RenderState::Current().surfaceDescription;
    surface->GetSurfaceDesc(description);
    surface->BltColorFill(SurfaceRect{0, 0, description.width, description.height}, 0);
}

void ReleaseDisplay() {
    RenderState& state = RenderState::Current();
    state.mainViewport.reset();
    state.renderDevice.reset();
    state.retainedRoot.reset();
    state.displayDraw.reset();
}

void SetMainCaption(const std::string& text) {
    RenderState& state = RenderState::Current();
    if (state.mainWindow) {
        state.mainWindow->SetCaption(text);
    } else {
        state.captionWithoutWindow = text;
    }
}

std::string MainCaption() {
    const RenderState& state = RenderState::Current();
    return state.mainWindow ? state.mainWindow->Caption() : state.captionWithoutWindow;
}

void InitSceneOnly(bool loadTextures) {
    RenderState& state = RenderState::Current();
    state.texPapa.reset();
    state.texDerevo.reset();
    state.texTrawa.reset();
    state.retainedRoot = state.dx.Direct3DRMCreate();
    BuildScene(state);
    AddLightAndTextures(state, loadTextures);
}

}  // namespace D3dRMm
