#pragma once
// Helpers of the display tests: the 8-bit channels of a pixel.

#include <cstdint>

#include "render/raster/color_buffer.h"

namespace display_test {

// The 8-bit channels of a 565 pixel, packed 0x00RRGGBB (full intensity 255).
std::uint32_t ToRgb888(Rgb565 pixel);

}  // namespace display_test
