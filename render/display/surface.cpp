/*
 * Implements plain surfaces and the flipping pair that CreatePrimary builds. A frame is drawn into
 * the surface from GetAttachedSurface, and Flip on the primary then presents it and copies it into
 * the primary's own pixels. Having a window is what marks a surface as primary.
 */
#include "render/display/surface.h"

#include <algorithm>
#include <cassert>
#include <string>

#include "render/display/text_font.h"
#include "render/platform/window.h"
#include "render/platform_error.h"

// Constructor and destructor are defined here, where TextFont is a complete type, because deleting
// font_ needs that.
Surface::Surface() = default;

Surface::~Surface() = default;

std::shared_ptr<Surface> Surface::CreatePrimary(std::shared_ptr<Window> window) {
    assert(window != nullptr);
    auto primary = std::make_shared<Surface>();
    primary->window_ = std::move(window);
    // The back buffer gets no window, so IsPrimary is false for it and Flip refuses it.
    primary->backBuffer_ = std::make_shared<Surface>();
    return primary;
}

std::shared_ptr<Surface> Surface::GetAttachedSurface(std::uint32_t caps) const {
    if (backBuffer_ == nullptr) {
        throw PlatformError("GetAttachedSurface: caps " + std::to_string(caps) + ": this surface has no attached surface");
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
    // A copy, not a swap, so the next frame starts from the pixels just shown. It follows Present,
    // so if that throws, the primary keeps the previous frame.
    color_.Pixels() = backBuffer_->color_.Pixels();
}

void Surface::GetSurfaceDesc(SurfaceDesc& desc) const {
    desc.width = color_.Width();
    desc.height = color_.Height();
}

FillResult Surface::BltColorFill(const SurfaceRect& rect, std::uint32_t colour) {
    const int left = std::max(rect.left, 0);
    const int top = std::max(rect.top, 0);
    const int right = std::min(rect.right, color_.Width());
    const int bottom = std::min(rect.bottom, color_.Height());
    // Clipping can turn the range around: left 700 with right 800 becomes 700 and 640, which
    // std::fill must not get.
    if (left >= right || top >= bottom) return FillResult::NothingToFill;
    const Rgb565 pixel = PackRgb565((colour >> 16) & 0xFF, (colour >> 8) & 0xFF, colour & 0xFF);
    for (int y = top; y < bottom; ++y) std::fill(color_.Row(y) + left, color_.Row(y) + right, pixel);
    return FillResult::Filled;
}

void Surface::SetForeColor(std::uint32_t colorref) {
    // For example, 0x000080FF gives red 255, green 128, blue 0.
    textRed_ = static_cast<std::uint8_t>(colorref & 0xFF);
    textGreen_ = static_cast<std::uint8_t>((colorref >> 8) & 0xFF);
    textBlue_ = static_cast<std::uint8_t>((colorref >> 16) & 0xFF);
}

void Surface::DrawText(int x, int y, std::string_view text, bool flag) {
    if (flag) throw PlatformError("DrawText: the flag True is not supported (the game draws with False)");
    // If Open throws, font_ stays empty and the next call tries again.
    if (!font_) font_ = TextFont::Open();
    font_->Draw(color_, x, y, text, textRed_, textGreen_, textBlue_);
}
