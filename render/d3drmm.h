#pragma once
// D3dRMm: the names by which every part of the game reaches the current game's display and
// scene objects (RenderState): the retained-mode root, the scene root frame "Scene" (scene
// coordinates), the camera and probe frames, the viewport, the flipping surfaces and the three
// textures. InitDisplay fills them; ReleaseDisplay drops the viewport, the device, the root and
// the display object, in that order; the rest go with the game.

#include <memory>
#include <string>

#include "render/render_state.h"

namespace D3dRMm {

// The display and scene objects of the current game (RenderState::Current(); each throws
// std::logic_error while no game is running).
inline const std::shared_ptr<DisplayDraw>& DisplayDrawObject() { return RenderState::Current().displayDraw; }
inline const std::shared_ptr<SurfaceDesc>& SurfaceDescription() { return RenderState::Current().surfaceDescription; }
inline const std::shared_ptr<Surface>& PrimarySurface() { return RenderState::Current().primarySurface; }
inline const std::shared_ptr<Surface>& BackBuffer() { return RenderState::Current().backBuffer; }
inline const std::shared_ptr<Root>& RetainedRoot() { return RenderState::Current().retainedRoot; }
inline const std::shared_ptr<Device>& RenderDevice() { return RenderState::Current().renderDevice; }
inline const std::shared_ptr<Frame>& SceneFrame() { return RenderState::Current().sceneFrame; }  // named "Scene"
inline const std::shared_ptr<Frame>& CameraFrame() { return RenderState::Current().cameraFrame; }
inline const std::shared_ptr<Frame>& ProbeFrame() { return RenderState::Current().probeFrame; }
inline const std::shared_ptr<Viewport>& MainViewport() { return RenderState::Current().mainViewport; }
inline const std::shared_ptr<Texture>& TexPapa() { return RenderState::Current().texPapa; }
inline const std::shared_ptr<Texture>& TexDerevo() { return RenderState::Current().texDerevo; }
inline const std::shared_ptr<Texture>& TexTrawa() { return RenderState::Current().texTrawa; }
// The folder of the program file, where desk.txt, objects/ and textures/ are found.
inline const std::string& ProgramFolder() { return RenderState::Current().programFolder; }

// Brings up the display on window and builds the empty scene, in the order the game relies
// on. Throws PlatformError when a display call fails or a texture is missing.
void InitDisplay(const std::shared_ptr<Window>& window, int width, int height, int bitsPerPixel);
// Fills the whole of surface (its size read from it each time) with black.
void ClearBackBuffer(const std::shared_ptr<Surface>& surface);
// Drops the viewport, the device, the root and the display object.
void ReleaseDisplay();

// The main window's caption: the mouse look and the arrow marker write it. Without a window
// (tests of the world alone) the text is only kept.
void SetMainCaption(const std::string& text);
std::string MainCaption();

// Builds only the scene side (root, "Scene", camera and probe frames, ambient light and, when
// loadTextures, the three textures) without any display: for tests and benchmarks of the game.
void InitSceneOnly(bool loadTextures);

}  // namespace D3dRMm
