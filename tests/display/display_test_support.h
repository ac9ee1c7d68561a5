#pragma once
// Helpers of the display tests: the error text of a call and the 8-bit channels of a pixel.

#include <functional>
#include <string>

#include "render/raster/color_buffer.h"

namespace display_test {

// The message of the PlatformError that call throws, or "(no error)".
std::string ErrorOf(const std::function<void()>& call);
// The 8-bit channels of a 565 pixel, packed 0x00RRGGBB (full intensity 255).
std::uint32_t ToRgb888(Rgb565 pixel);

}  // namespace display_test
