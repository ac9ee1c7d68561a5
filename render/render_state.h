#pragma once
// RenderState: the display and scene objects of one game, which the D3dRMm names hand out:
// the chosen driver and device, the display's DirectDraw object, the flipping surfaces, the
// retained-mode root, the "Scene", camera and probe frames, the viewport, the three textures,
// the program folder, and the main window with its caption.
//
// This is the render folder's seam for the game above it: while a RenderState lives it is the
// current one (CurrentOne: from its construction to its destruction; one at a time), and
// D3dRMm::SceneFrame() and the other names read the current one. The game owns it; tests and
// benchmarks below the game make their own, one per case.

#include <memory>
#include <string>

#include "render/current_one.h"
#include "render/dx.h"

class Device;
class DisplayDraw;
class Frame;
class Root;
class Surface;
class Texture;
class Viewport;
class Window;
struct SurfaceDesc;

struct RenderState : CurrentOne<RenderState> {
    static constexpr const char* kWhat = "the display and scene objects";

    RenderState() = default;
    ~RenderState();

    // The driver and device chosen in the driver dialog; both empty select the primary display
    // and the default (threaded) device.
    std::string driverGuid;
    std::string deviceGuid;
    // The back buffer and the picture at this many times 640 x 480 (1 to 4); the game's
    // coordinates stay 640 x 480.
    int renderScale = 1;
    // The folder of the program file, where desk.txt, objects/ and textures/ are found.
    std::string programFolder;

    Dx dx;
    std::shared_ptr<DisplayDraw> displayDraw;         // the display's DirectDraw object
    std::shared_ptr<SurfaceDesc> surfaceDescription;  // request for the primary surface, then read back
    std::shared_ptr<Surface> primarySurface;
    std::shared_ptr<Surface> backBuffer;
    std::shared_ptr<Root> retainedRoot;
    std::shared_ptr<Device> renderDevice;
    std::shared_ptr<Frame> sceneFrame;   // named "Scene"; never moves
    std::shared_ptr<Frame> cameraFrame;  // child of sceneFrame; the viewport looks through it
    std::shared_ptr<Frame> probeFrame;   // child of sceneFrame; bodies place it to find points ahead
    std::shared_ptr<Viewport> mainViewport;
    std::shared_ptr<Texture> texPapa;
    std::shared_ptr<Texture> texDerevo;
    std::shared_ptr<Texture> texTrawa;

    // The main window, whose caption the mouse look and the arrow marker write; without one
    // (tests of the world alone) the caption is only kept.
    std::shared_ptr<Window> mainWindow;
    std::string captionWithoutWindow;
};
