/*
 * Makes and drops the display and scene objects as a unit. Both set-ups begin with Release and set
 * setUp_ last, so one that throws part-way leaves the accessors throwing, while what it had made
 * stays held until the next Release. BuildScene needs the root already made, and
 * AddLightAndTextures needs the scene frame from BuildScene.
 */
#include "render/render_state.h"

#include <utility>

#include "render/display/display_draw.h"
#include "render/display/surface.h"
#include "render/display/surface_desc.h"
#include "render/platform/window.h"
#include "render/scene/device.h"
#include "render/scene/root.h"
#include "render/scene/viewport.h"

RenderState::RenderState() : RenderState(Choice{}) {}

RenderState::RenderState(Choice choice) : choice_(std::move(choice)) {}

// Left to themselves the members would go in reverse order of declaration, the window before the
// viewport and the display object after the root; Release imposes its own order.
RenderState::~RenderState() { Release(); }

// Returns the object itself so that an accessor can check and read a member in one expression.
const RenderState& RenderState::Ready() const {
    if (!setUp_) throw NoGame();
    return *this;
}

void RenderState::SetUpDisplay(const std::shared_ptr<Window>& window, int width, int height, int bitsPerPixel) {
    Release();
    mainWindow_ = window;
    displayDraw_ = dx_.DirectDrawCreate(choice_.driverGuid);
    displayDraw_->SetCooperativeLevel(window, DisplayDraw::kFullScreenExclusive);
    displayDraw_->SetDisplayMode(width, height, bitsPerPixel, 0, 0);
    displayDraw_->SetRenderScale(choice_.renderScale);
    surfaceDescription_ = std::make_shared<SurfaceDesc>();
    surfaceDescription_->flags = SurfaceFlags::kPrimaryRequest;
    surfaceDescription_->caps = SurfaceCaps::kFlippingPrimary;
    surfaceDescription_->backBufferCount = 1;
    primarySurface_ = displayDraw_->CreateSurface(*surfaceDescription_);
    // The back buffer is not created on its own: it comes attached to the primary surface, which
    // was asked for with one.
    backBuffer_ = primarySurface_->GetAttachedSurface(SurfaceCaps::kRenderBackBuffer);
    retainedRoot_ = dx_.Direct3DRMCreate();
    renderDevice_ = retainedRoot_->CreateDeviceFromSurface(choice_.deviceGuid, displayDraw_, backBuffer_, 0);
    renderDevice_->SetDither(1);
    BuildScene();
    // The viewport takes both the device and the camera frame, so it can only be made after
    // BuildScene.
    mainViewport_ = retainedRoot_->CreateViewport(renderDevice_, cameraFrame_, 0, 0, width, height);
    AddLightAndTextures(true);
    setUp_ = true;
}

void RenderState::SetUpSceneOnly(bool loadTextures) {
    Release();
    retainedRoot_ = dx_.Direct3DRMCreate();
    BuildScene();
    AddLightAndTextures(loadTextures);
    setUp_ = true;
}

// Scene frames, the ambient light and the textures: the part of the set-up that needs no
// display. The caller has made the root.
void RenderState::BuildScene() {
    // The scene frame has no parent and must come first, as the other two are made under it.
    sceneFrame_ = retainedRoot_->CreateFrame(nullptr);
    cameraFrame_ = retainedRoot_->CreateFrame(sceneFrame_);
    probeFrame_ = retainedRoot_->CreateFrame(sceneFrame_);
    sceneFrame_->SetName("Scene");
}

void RenderState::AddLightAndTextures(bool loadTextures) {
    sceneFrame_->AddLight(retainedRoot_->CreateLight(0, dx_.CreateColorRGB(1, 1, 1)));
    if (loadTextures) {
        // A program folder of "game" gives "game\textures\papa.bmp". When loadTextures is false
        // the three pointers stay null, as Release left them.
        texPapa_ = retainedRoot_->LoadTexture(choice_.programFolder + "\\textures\\papa.bmp");
        texDerevo_ = retainedRoot_->LoadTexture(choice_.programFolder + "\\textures\\derevo1.bmp");
        texTrawa_ = retainedRoot_->LoadTexture(choice_.programFolder + "\\textures\\trawa.bmp");
    }
}

// Each reset gives up only this object's share: whatever a caller still holds lives on. choice_
// and dx_ are kept, so a later set-up works from the same choice.
void RenderState::Release() {
    setUp_ = false;
    // The viewport and the device before the root and the display object.
    mainViewport_.reset();
    renderDevice_.reset();
    retainedRoot_.reset();
    displayDraw_.reset();
    backBuffer_.reset();
    primarySurface_.reset();
    surfaceDescription_.reset();
    texPapa_.reset();
    texDerevo_.reset();
    texTrawa_.reset();
    probeFrame_.reset();
    cameraFrame_.reset();
    sceneFrame_.reset();
    mainWindow_.reset();
    captionWithoutWindow_.clear();
}

void RenderState::SetCaption(const std::string& text) {
    // Called only for its throw; the result is not needed.
    Ready();
    if (mainWindow_) {
        mainWindow_->SetCaption(text);
    } else {
        captionWithoutWindow_ = text;
    }
}

std::string RenderState::Caption() const {
    Ready();
    return mainWindow_ ? mainWindow_->Caption() : captionWithoutWindow_;
}
