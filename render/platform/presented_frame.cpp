/*
 * Refuses a frame whose size ScaleOfFrame answers with 0 before touching the kept copy, so a
 * refused frame leaves the previous one intact.
 */
#include "render/platform/presented_frame.h"

#include <string>

#include "render/platform/display_size.h"
#include "render/platform/window.h"
#include "render/platform_error.h"
#include "render/raster/color_buffer.h"

namespace {

std::string SizeText(int width, int height) { return std::to_string(width) + " x " + std::to_string(height); }

}  // namespace

void KeepPresentedFrame(const ColorBuffer& frame, ColorBuffer& kept) {
    if (Window::ScaleOfFrame(frame.Width(), frame.Height()) == 0) {
        throw PlatformError("Window.Present: a frame of " + SizeText(frame.Width(), frame.Height()) +
                            " pixels, the display is " + SizeText(kDisplayWidth, kDisplayHeight) + " times 1 to " +
                            std::to_string(kMaxRenderScale));
    }
    // The buffer is remade only when a dimension differs; this must come before the pixels are
    // assigned, so that the kept width and height describe them.
    if (kept.Width() != frame.Width() || kept.Height() != frame.Height())
        kept = ColorBuffer(frame.Width(), frame.Height());
    kept.Pixels() = frame.Pixels();
}
