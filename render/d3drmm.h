#pragma once
// D3dRMm: the names by which the game code reaches the current game's display and scene
// objects (RenderState::Current()): the retained-mode root, the scene root frame "Scene"
// (scene coordinates), the camera and probe frames, the viewport, the flipping surfaces and the
// three textures. InitDisplay (or InitSceneOnly) sets them up; ReleaseDisplay drops them all.

#include <memory>
#include <string>

#include "render/render_state.h"

namespace D3dRMm {

// The display and scene objects of the current game; each throws std::logic_error while no
// game is running, or its display is not set up or has been released.
inline const std::shared_ptr<DisplayDraw>& DisplayDrawObject() { return RenderState::Current().DisplayDrawObject(); }
inline const std::shared_ptr<SurfaceDesc>& SurfaceDescription() { return RenderState::Current().SurfaceDescription(); }
inline const std::shared_ptr<Surface>& PrimarySurface() { return RenderState::Current().PrimarySurface(); }
inline const std::shared_ptr<Surface>& BackBuffer() { return RenderState::Current().BackBuffer(); }
inline const std::shared_ptr<Root>& RetainedRoot() { return RenderState::Current().RetainedRoot(); }
inline const std::shared_ptr<Device>& RenderDevice() { return RenderState::Current().RenderDevice(); }
inline const std::shared_ptr<Frame>& SceneFrame() { return RenderState::Current().SceneFrame(); }  // named "Scene"
inline const std::shared_ptr<Frame>& CameraFrame() { return RenderState::Current().CameraFrame(); }
inline const std::shared_ptr<Frame>& ProbeFrame() { return RenderState::Current().ProbeFrame(); }
inline const std::shared_ptr<Viewport>& MainViewport() { return RenderState::Current().MainViewport(); }
inline const std::shared_ptr<Texture>& TexPapa() { return RenderState::Current().TexPapa(); }
inline const std::shared_ptr<Texture>& TexDerevo() { return RenderState::Current().TexDerevo(); }
inline const std::shared_ptr<Texture>& TexTrawa() { return RenderState::Current().TexTrawa(); }
// The folder of the program file, where desk.txt, objects/ and textures/ are found; it answers
// as long as the game lives.
inline const std::string& ProgramFolder() { return RenderState::Current().Chosen().programFolder; }

// Brings up the display on window and builds the empty scene (RenderState::SetUpDisplay).
// Throws PlatformError when a display call fails or a texture is missing.
inline void InitDisplay(const std::shared_ptr<Window>& window, int width, int height, int bitsPerPixel) {
    RenderState::Current().SetUpDisplay(window, width, height, bitsPerPixel);
}
// Builds only the scene side (root, "Scene", camera and probe frames, ambient light and, when
// loadTextures, the three textures) without any display: for tests and benchmarks of the game.
inline void InitSceneOnly(bool loadTextures) { RenderState::Current().SetUpSceneOnly(loadTextures); }
// Drops the viewport, the device, the root and the display object, in that order, then the rest.
inline void ReleaseDisplay() { RenderState::Current().Release(); }

// Fills the whole of surface (its size read from it each time) with black.
void ClearBackBuffer(const std::shared_ptr<Surface>& surface);

// The main window's caption: the mouse look and the arrow marker write it. Without a window
// (tests of the world alone) the text is only kept.
inline void SetMainCaption(const std::string& text) { RenderState::Current().SetCaption(text); }
inline std::string MainCaption() { return RenderState::Current().Caption(); }

}  // namespace D3dRMm
