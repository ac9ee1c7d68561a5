#pragma once
// Helpers of the display tests: the error text of a call, and PNG files of RGB565 pictures.

#include <functional>
#include <string>

#include "render/raster/color_buffer.h"

namespace display_test {

// The message of the PlatformError that call throws, or "(no error)".
std::string ErrorOf(const std::function<void()>& call);
// Writes picture as an 8-bit RGB PNG; reads one back (8-bit channels packed 0x00RRGGBB).
void WritePng(const ColorBuffer& picture, const std::string& path);
struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;  // 0x00RRGGBB, rows top to bottom
};
RgbImage ReadPng(const std::string& path);
// The 8-bit channels of a 565 pixel, packed 0x00RRGGBB (full intensity 255).
std::uint32_t ToRgb888(Rgb565 pixel);

}  // namespace display_test
