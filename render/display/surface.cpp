/*
 * Keeps each surface as an RGB565 buffer of scaled pixels and converts display-pixel coordinates
 * on entry to the drawing calls. CreatePrimary links a pair: a frame is drawn into the surface
 * that GetAttachedSurface returns and shown by Flip on the primary. Text colour and font belong to
 * one surface, so a colour set on the primary does not reach its back buffer.
 */
#include "render/display/surface.h"

#include <algorithm>
#include <cassert>
#include <limits>
#include <string>

#include "render/display/text_font.h"
#include "render/platform/window.h"
#include "render/platform_error.h"

namespace {

int CheckedScale(int scale) {
    if (scale < kMinRenderScale || scale > kMaxRenderScale) {
        throw PlatformError("Surface: the render scale " + std::to_string(scale) + " is outside " +
                            std::to_string(kMinRenderScale) + " to " + std::to_string(kMaxRenderScale));
    }
    return scale;
}

}  // namespace

// Members are initialised in declaration order, so scale_ must stay declared before color_: the
// scale is then checked before it sizes the buffer.
Surface::Surface(int scale) : scale_(CheckedScale(scale)), color_(kDisplayWidth * scale_, kDisplayHeight * scale_) {}

// Defined here, where TextFont is a complete type, because the unique_ptr member needs that to
// delete it.
Surface::~Surface() = default;

std::shared_ptr<Surface> Surface::CreatePrimary(std::shared_ptr<Window> window, int scale) {
    assert(window != nullptr);
    auto primary = std::make_shared<Surface>(scale);
    primary->window_ = std::move(window);
    // The back buffer gets no window, so IsPrimary is false for it and Flip on it throws. Both
    // surfaces need the same scale, since Flip copies the pixels whole.
    primary->backBuffer_ = std::make_shared<Surface>(scale);
    return primary;
}

std::shared_ptr<Surface> Surface::GetAttachedSurface(std::uint32_t caps) const {
    if (backBuffer_ == nullptr) {
        throw PlatformError("GetAttachedSurface: caps " + std::to_string(caps) +
                            ": this surface has no attached surface");
    }
    if (caps != SurfaceCaps::kRenderBackBuffer) {
        throw PlatformError("GetAttachedSurface: caps " + std::to_string(caps) + " (only " +
                            std::to_string(SurfaceCaps::kRenderBackBuffer) + ", the back buffer, is attached)");
    }
    return backBuffer_;
}

void Surface::Flip(const std::shared_ptr<Surface>& target, int flags) {
    if (!IsPrimary()) throw PlatformError("Flip: the surface is not a flipping primary surface");
    if (target != nullptr) throw PlatformError("Flip: a target surface is given; only the attached back buffer flips");
    if (flags != 1) throw PlatformError("Flip: flags " + std::to_string(flags) + " (only 1, wait, is supported)");
    window_->Present(backBuffer_->color_);
    // A copy, not a swap: callers holding the attached back buffer keep the same object with its
    // pixels intact.
    color_.Pixels() = backBuffer_->color_.Pixels();
}

void Surface::GetSurfaceDesc(SurfaceDesc& desc) const {
    desc.width = color_.Width() / scale_;
    desc.height = color_.Height() / scale_;
}

FillResult Surface::BltColorFill(const SurfaceRect& rect, std::uint32_t colour) {
    // Clipped in display pixels first, so that no product can overflow.
    const int left = std::max(rect.left, 0) * scale_;
    const int top = std::max(rect.top, 0) * scale_;
    const int right = std::min(rect.right, color_.Width() / scale_) * scale_;
    const int bottom = std::min(rect.bottom, color_.Height() / scale_) * scale_;
    // Empty, inverted and off-surface rectangles all end here. At scale 1, left 650 and right 700
    // become 650 and 640, so nothing is filled.
    if (left >= right || top >= bottom) return FillResult::NothingToFill;
    const Rgb565 pixel = PackRgb565((colour >> 16) & 0xFF, (colour >> 8) & 0xFF, colour & 0xFF);
    for (int y = top; y < bottom; ++y) std::fill(color_.Row(y) + left, color_.Row(y) + right, pixel);
    return FillResult::Filled;
}

// The byte order is the reverse of BltColorFill's: 0x0000FF is red here but blue there.
void Surface::SetForeColor(std::uint32_t colorref) {
    textRed_ = static_cast<std::uint8_t>(colorref & 0xFF);
    textGreen_ = static_cast<std::uint8_t>((colorref >> 8) & 0xFF);
    textBlue_ = static_cast<std::uint8_t>((colorref >> 16) & 0xFF);
}

void Surface::DrawText(int x, int y, std::string_view text, bool flag) {
    if (flag) throw PlatformError("DrawText: the flag True is not supported (the game draws with False)");
    if (!font_) font_ = TextFont::Open(TextFont::kPixelSize * scale_);
    // In 64 bits: the game's place may be anywhere, and the font clips what lies off the surface.
    const auto scaled = [this](int v) {
        const std::int64_t pixels = std::int64_t(v) * scale_;
        // Saturates instead of wrapping when narrowing to int: at scale 2, 1500000000 becomes
        // 3000000000 and is held at 2147483647, still far off the surface.
        return int(std::clamp<std::int64_t>(pixels, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    };
    font_->Draw(color_, scaled(x), scaled(y), text, textRed_, textGreen_, textBlue_);
}
