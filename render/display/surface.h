#pragma once
// Surface: an RGB565 pixel buffer of the 640 x 480 display (pixel (0, 0) top-left, rows
// downwards), rendered at a render scale: its ColorBuffer, which it owns and the rasterizer
// draws into, is scale times 640 x 480. Everything the game gives it (fill rectangles, text
// places, its size) is in display pixels; the surface multiplies by its scale, and draws text
// from a font of scale times the overlay's size, so the picture is the same, sharper. The primary surface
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
    // A plain surface of the display mode's size at the render scale (kMinRenderScale to
    // kMaxRenderScale, else PlatformError naming it), black, not attached to a window.
    explicit Surface(int scale = 1);
    ~Surface();
    // The flipping primary surface of window, with one attached back buffer, both at the
    // render scale. window != nullptr.
    static std::shared_ptr<Surface> CreatePrimary(std::shared_ptr<Window> window, int scale = 1);

    ColorBuffer& Color() { return color_; }
    const ColorBuffer& Color() const { return color_; }
    bool IsPrimary() const { return window_ != nullptr; }
    // Pixels of the colour buffer per display pixel, each way.
    int Scale() const { return scale_; }

    // The attached back buffer (the same one on every call) for caps 8196 on the primary
    // surface; other caps, or a surface without one: PlatformError naming the caps.
    std::shared_ptr<Surface> GetAttachedSurface(std::uint32_t caps) const;
    // Primary surface only: presents the back buffer through the window (waiting for vsync
    // where there is a screen), and keeps the frame as this surface's pixels; the back buffer
    // keeps its own. target must be nullptr and flags 1 (wait); else PlatformError naming them.
    void Flip(const std::shared_ptr<Surface>& target, int flags);
    // Fills desc.width and desc.height with the size in display pixels (640 x 480 at every
    // scale); nothing else changes.
    void GetSurfaceDesc(SurfaceDesc& desc) const;
    // Fills rect (display pixels), clipped to the surface, with a packed 0x00RRGGBB colour (top
    // byte ignored).
    FillResult BltColorFill(const SurfaceRect& rect, std::uint32_t colour);
    // The colour of DrawText: a COLORREF 0x00BBGGRR (top byte ignored).
    void SetForeColor(std::uint32_t colorref);
    // Draws UTF-8 text with its top-left corner at display pixel (x, y), anti-aliased, on a transparent
    // background, clipped to the surface. flag is false, the value the game passes; true has no
    // meaning here and is refused with PlatformError. The surface finds its font through
    // fontconfig at its first text (PlatformError when there is none).
    void DrawText(int x, int y, std::string_view text, bool flag);

private:
    int scale_;
    ColorBuffer color_;
    std::shared_ptr<Window> window_;       // primary surface only
    std::shared_ptr<Surface> backBuffer_;  // primary surface only
    std::uint8_t textRed_ = 0;
    std::uint8_t textGreen_ = 0;
    std::uint8_t textBlue_ = 0;
    std::unique_ptr<TextFont> font_;  // opened at the first text drawn
};
