/*
 * Widens 565 channels to 8 bits by repeating their top bits below: red 16 becomes 132.
 */
#include "tests/display/display_test_support.h"

namespace display_test {

std::uint32_t ToRgb888(Rgb565 pixel) {
    const unsigned r = pixel >> 11, g = (pixel >> 5) & 0x3F, b = pixel & 0x1F;
    return (((r << 3) | (r >> 2)) << 16) | (((g << 2) | (g >> 4)) << 8) | ((b << 3) | (b >> 2));
}

}  // namespace display_test
