#pragma once
// DisplayDraw: the DirectDraw object of the display the game draws on, for one driver GUID
// ("" = the primary display). It binds the main window, moves it to its display when the mode
// is set, and makes the flipping primary surface. Only what the game asks for is supported:
// the window with cooperative level 19, the mode 640 x 480 x 16, the primary surface with
// one back buffer; any other value is a PlatformError naming it. The surfaces it makes are
// rendered at its render scale (1 unless set): 640 x 480 to the game, scale times that in pixels.

#include <cstdint>
#include <memory>
#include <string>

#include "render/display/surface.h"
#include "render/display/surface_desc.h"

class Window;

class DisplayDraw {
public:
    // The one cooperative level: full screen, reboot allowed, exclusive.
    static constexpr int kFullScreenExclusive = 19;

    // guid: "" or a GUID of the driver enumeration; others: PlatformError naming it.
    explicit DisplayDraw(const std::string& guid);

    // The SDL display index of the driver.
    int DisplayIndex() const { return displayIndex_; }
    // The render scale of the surfaces CreateSurface makes from now on (checked by Surface).
    void SetRenderScale(int scale) { renderScale_ = scale; }
    int RenderScale() const { return renderScale_; }

    // Binds window (not nullptr) with flags 19 (full screen, exclusive, reboot allowed).
    void SetCooperativeLevel(std::shared_ptr<Window> window, int flags);
    // Only 640, 480, 16, 0, 0; after SetCooperativeLevel. Puts the window on the driver's
    // display (PlatformError naming the index when there is no such display).
    void SetDisplayMode(int width, int height, int bitsPerPixel, int refreshRate, int flags);
    // Only flags 33, caps 8728, back buffer count 1, after SetCooperativeLevel: the primary
    // surface with its back buffer, shown through the bound window.
    std::shared_ptr<Surface> CreateSurface(const SurfaceDesc& desc);

private:
    int displayIndex_;
    int renderScale_ = 1;
    std::shared_ptr<Window> window_;
};
