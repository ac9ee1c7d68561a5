// Window's sizes and scales, worked out from numbers alone: the same on every platform.

#include <algorithm>

#include "render/platform/window.h"

namespace {

constexpr int kFrameAllowance = 64;  // room left for the window frame and the desktop's panels

}  // namespace

int Window::WindowedScale(int usableWidth, int usableHeight) {
    const int byWidth = usableWidth / kDisplayWidth;
    const int byHeight = (usableHeight - kFrameAllowance) / kDisplayHeight;
    return std::max(1, std::min(byWidth, byHeight));
}

int Window::ScaleThatFits(int width, int height) {
    const int fits = std::min(width / kDisplayWidth, height / kDisplayHeight);
    return std::clamp(fits, kMinRenderScale, kMaxRenderScale);
}

int Window::ScaleOfFrame(int width, int height) {
    for (int scale = kMinRenderScale; scale <= kMaxRenderScale; ++scale) {
        if (width == kDisplayWidth * scale && height == kDisplayHeight * scale) return scale;
    }
    return 0;
}
