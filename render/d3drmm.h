#pragma once
// D3dRMm: the process-wide display and scene objects, filled by InitDisplay and used by every
// part of the game: the retained-mode root, the scene root frame "Scene" (scene coordinates),
// the camera and probe frames, the viewport, the flipping surfaces and the three textures.
// They live from InitDisplay to the end of the program; ReleaseDisplay drops the viewport,
// the device, the root and the display object, in that order.

#include <memory>
#include <string>

class Device;
class DisplayDraw;
class Frame;
class Root;
class Surface;
class Texture;
class Viewport;
class Window;
struct SurfaceDesc;

namespace D3dRMm {

// The driver and device chosen in the driver dialog; both empty select the primary display
// and the default (threaded) device.
extern std::string DriverGuid;
extern std::string DeviceGuid;

extern std::shared_ptr<DisplayDraw> DisplayDrawObject;  // the display's DirectDraw object
extern std::shared_ptr<SurfaceDesc> SurfaceDescription;  // request for the primary surface, then read back
extern std::shared_ptr<Surface> PrimarySurface;
extern std::shared_ptr<Surface> BackBuffer;
extern std::shared_ptr<Root> RetainedRoot;
extern std::shared_ptr<Device> RenderDevice;
extern std::shared_ptr<Frame> SceneFrame;   // named "Scene"; never moves
extern std::shared_ptr<Frame> CameraFrame;  // child of SceneFrame; the viewport looks through it
extern std::shared_ptr<Frame> ProbeFrame;   // child of SceneFrame; bodies place it to find points ahead
extern std::shared_ptr<Viewport> MainViewport;
extern std::shared_ptr<Texture> TexPapa;
extern std::shared_ptr<Texture> TexDerevo;
extern std::shared_ptr<Texture> TexTrawa;

// The folder of the program file, where desk.txt, objects/ and textures/ are found. Set by
// the start-up procedure (tests point it at the build folder).
extern std::string ProgramFolder;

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
