#pragma once
// RenderState: the display and scene objects of one game, which the D3dRMm names hand out:
// the display's DirectDraw object, the flipping surfaces, the retained-mode root, the "Scene",
// camera and probe frames, the device and viewport, the three textures and the main window
// with its caption; and what the start-up chose for them: the driver, the device and the
// program folder.
//
// This is the render folder's seam for the game above it: while a RenderState lives it is the
// current one (CurrentOne: from its construction to its destruction; one at a time), and
// D3dRMm::SceneFrame() and the other names read the current one. Its set-ups and Release are
// its only writers; before a set-up and after the release its objects throw the same
// std::logic_error as with no game. The game owns it; tests and benchmarks below the game make
// their own, one per case.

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

class RenderState : public CurrentOne<RenderState> {
public:
    static constexpr const char* kWhat = "the display and scene objects";

    // What the start-up chose before the game exists.
    struct Choice {
        std::string programFolder;  // where desk.txt, objects/ and textures/ are found
        std::string driverGuid;     // "" for the primary display
        std::string deviceGuid;     // "" for the default (threaded) device
        // The back buffer and the picture at this many times 640 x 480 (1 to 4); the game's
        // coordinates stay 640 x 480.
        int renderScale = 1;
    };

    RenderState();  // the primary display and the default device, at scale 1
    explicit RenderState(Choice choice);
    ~RenderState();  // releases

    // Brings up the display on window and builds the empty scene, in the order the game relies
    // on, in place of what an earlier set-up made. Throws PlatformError when a display call
    // fails or a texture is missing or bad.
    void SetUpDisplay(const std::shared_ptr<Window>& window, int width, int height, int bitsPerPixel);
    // Builds the scene alone (root, frames, ambient light and, when loadTextures, the three
    // textures), with no display, device or viewport: for tests and benchmarks of the game.
    void SetUpSceneOnly(bool loadTextures);
    // Drops the viewport, the device, the root and the display object, in that order, then the
    // rest; a second call does nothing more.
    void Release();

    const Choice& Chosen() const { return choice_; }

    // The objects; each throws std::logic_error unless set up. Those a scene alone lacks are null.
    const std::shared_ptr<DisplayDraw>& DisplayDrawObject() const { return Ready().displayDraw_; }
    // The request for the primary surface, then what was read back; the clear reads sizes into it.
    const std::shared_ptr<SurfaceDesc>& SurfaceDescription() const { return Ready().surfaceDescription_; }
    const std::shared_ptr<Surface>& PrimarySurface() const { return Ready().primarySurface_; }
    const std::shared_ptr<Surface>& BackBuffer() const { return Ready().backBuffer_; }
    const std::shared_ptr<Root>& RetainedRoot() const { return Ready().retainedRoot_; }
    const std::shared_ptr<Device>& RenderDevice() const { return Ready().renderDevice_; }
    const std::shared_ptr<Frame>& SceneFrame() const { return Ready().sceneFrame_; }  // named "Scene"; never moves
    // Children of the scene frame: the viewport looks through the camera; bodies place the probe
    // to find points ahead.
    const std::shared_ptr<Frame>& CameraFrame() const { return Ready().cameraFrame_; }
    const std::shared_ptr<Frame>& ProbeFrame() const { return Ready().probeFrame_; }
    const std::shared_ptr<Viewport>& MainViewport() const { return Ready().mainViewport_; }
    const std::shared_ptr<Texture>& TexPapa() const { return Ready().texPapa_; }
    const std::shared_ptr<Texture>& TexDerevo() const { return Ready().texDerevo_; }
    const std::shared_ptr<Texture>& TexTrawa() const { return Ready().texTrawa_; }

    // The main window's caption, which the mouse look and the arrow marker write; without a
    // window (a scene alone) it is only kept. Both throw std::logic_error unless set up.
    void SetCaption(const std::string& text);
    std::string Caption() const;

private:
    const RenderState& Ready() const;  // this when set up; else throws NoGame()
    void BuildScene();
    void AddLightAndTextures(bool loadTextures);

    Choice choice_;
    bool setUp_ = false;
    Dx dx_;
    std::shared_ptr<DisplayDraw> displayDraw_;
    std::shared_ptr<SurfaceDesc> surfaceDescription_;
    std::shared_ptr<Surface> primarySurface_;
    std::shared_ptr<Surface> backBuffer_;
    std::shared_ptr<Root> retainedRoot_;
    std::shared_ptr<Device> renderDevice_;
    std::shared_ptr<Frame> sceneFrame_;
    std::shared_ptr<Frame> cameraFrame_;
    std::shared_ptr<Frame> probeFrame_;
    std::shared_ptr<Viewport> mainViewport_;
    std::shared_ptr<Texture> texPapa_;
    std::shared_ptr<Texture> texDerevo_;
    std::shared_ptr<Texture> texTrawa_;
    std::shared_ptr<Window> mainWindow_;
    std::string captionWithoutWindow_;
};
