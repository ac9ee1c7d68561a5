#pragma once
// Surface: a 640 x 480 RGB565 pixel buffer of the display (pixel (0, 0) top-left, rows
// downwards). It owns its ColorBuffer, which the rasterizer draws into. The primary surface
// shows the display: it holds the window and one attached back buffer, and its own pixels are
// the last flipped frame. Fills and text go into a surface's own pixels. Colours of fills are
// packed 0x00RRGGBB; the text colour is a COLORREF (red in the low byte, blue in the third).

#include <cstdint>
#include <memory>
#include <string_view>

#include "render/display/surface_desc.h"
#include "render/display/surface_rect.h"
#include "render/platform/display_size.h"
#include "render/raster/color_buffer.h"

class TextFont;
class Window;

// What BltColorFill did: filled some pixels, or none (the rectangle is empty or off the surface).
enum class FillResult { Filled, NothingToFill };

class Surface {
public:

    // A plain surface of the display mode's size, black, not attached to a window.
    Surface();
    ~Surface();
    // The flipping primary surface of window, with one attached back buffer. window != nullptr.
    static std::shared_ptr<Surface> CreatePrimary(std::shared_ptr<Window> window);

    ColorBuffer& Color() { return color_; }
    const ColorBuffer& Color() const { return color_; }
    bool IsPrimary() const { return window_ != nullptr; }

    // The attached back buffer (the same one on every call) for caps 8196 on the primary
    // surface; other caps, or a surface without one: PlatformError naming the caps.
    std::shared_ptr<Surface> GetAttachedSurface(std::uint32_t caps) const;
    // Primary surface only: presents the back buffer through the window (waiting for vsync
    // where there is a screen), and keeps the frame as this surface's pixels; the back buffer
    // keeps its own. target must be nullptr and flags 1 (wait); else PlatformError naming them.
    void Flip(const std::shared_ptr<Surface>& target, int flags);
    // Fills desc.width and desc.height; nothing else changes.
    void GetSurfaceDesc(SurfaceDesc& desc) const;
    // Fills rect, clipped to the surface, with a packed 0x00RRGGBB colour (top byte ignored).
    FillResult BltColorFill(const SurfaceRect& rect, std::uint32_t colour);
    // The colour of DrawText: a COLORREF 0x00BBGGRR (top byte ignored).
    void SetForeColor(std::uint32_t colorref);
    // Draws UTF-8 text with its top-left corner at pixel (x, y), anti-aliased, on a transparent
    // background, clipped to the surface. flag is false, the value the game passes; true has no
    // meaning here and is refused with PlatformError. The surface finds its font through
    // fontconfig at its first text (PlatformError when there is none).
    void DrawText(int x, int y, std::string_view text, bool flag);

private:
    ColorBuffer color_{kDisplayWidth, kDisplayHeight};
    std::shared_ptr<Window> window_;       // primary surface only
    std::shared_ptr<Surface> backBuffer_;  // primary surface only
    std::uint8_t textRed_ = 0;
    std::uint8_t textGreen_ = 0;
    std::uint8_t textBlue_ = 0;
    std::unique_ptr<TextFont> font_;  // opened at the first text drawn
};
