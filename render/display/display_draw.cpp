/*
 * Turns the set-up calls of a display object into window and surface operations. The GUID becomes
 * a display index at construction; SetCooperativeLevel then stores the window, which
 * SetDisplayMode moves to that display and CreateSurface hands to the new primary surface. Both
 * later calls throw until a window is stored, and arguments are checked before anything changes.
 */
#include "render/display/display_draw.h"

#include <string>

#include "render/display/driver_enumeration.h"
#include "render/platform/window.h"
#include "render/platform_error.h"

DisplayDraw::DisplayDraw(const std::string& guid) : displayIndex_(DriverEnumeration::DisplayIndexOfGuid(guid)) {}

void DisplayDraw::SetCooperativeLevel(std::shared_ptr<Window> window, int flags) {
    if (window == nullptr) throw PlatformError("SetCooperativeLevel: no window");
    if (flags != kFullScreenExclusive) {
        throw PlatformError("SetCooperativeLevel: flags " + std::to_string(flags) + " (only " +
                            std::to_string(kFullScreenExclusive) + " is supported)");
    }
    // A later call replaces the window for later calls only; surfaces already made keep the one
    // they were given.
    window_ = std::move(window);
}

void DisplayDraw::SetDisplayMode(int width, int height, int bitsPerPixel, int refreshRate, int flags) {
    // The mode is only checked, not set: the one effect of a valid call is the window's move
    // below.
    if (width != kDisplayWidth || height != kDisplayHeight || bitsPerPixel != 16 || refreshRate != 0 || flags != 0) {
        throw PlatformError("SetDisplayMode: " + std::to_string(width) + ", " + std::to_string(height) + ", " +
                            std::to_string(bitsPerPixel) + ", " + std::to_string(refreshRate) + ", " +
                            std::to_string(flags) + " (only 640, 480, 16, 0, 0 is supported)");
    }
    if (window_ == nullptr) throw PlatformError("SetDisplayMode: no window is bound (SetCooperativeLevel first)");
    window_->MoveToDisplay(displayIndex_);
}

std::shared_ptr<Surface> DisplayDraw::CreateSurface(const SurfaceDesc& desc) {
    if (desc.flags != SurfaceFlags::kPrimaryRequest || desc.caps != SurfaceCaps::kFlippingPrimary ||
        desc.backBufferCount != 1) {
        throw PlatformError("CreateSurface: flags " + std::to_string(desc.flags) + ", caps " +
                            std::to_string(desc.caps) + ", back buffer count " + std::to_string(desc.backBufferCount) +
                            " (only flags " + std::to_string(SurfaceFlags::kPrimaryRequest) + ", caps " +
                            std::to_string(SurfaceCaps::kFlippingPrimary) + ", 1 back buffer is supported)");
    }
    if (window_ == nullptr) throw PlatformError("CreateSurface: no window is bound (SetCooperativeLevel first)");
    // The surface shares ownership of the window and takes the scale as it is now, so a later
    // SetRenderScale leaves it unchanged. An out-of-range scale throws here, not in the setter.
    return Surface::CreatePrimary(window_, renderScale_);
}
