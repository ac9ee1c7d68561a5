#pragma once
// PackColorRGB: a colour of red, green and blue from 0 to 1 packed as 0xAARRGGBB, opaque, each
// channel clamped to 0..1 and rounded to the nearest of 0..255 (a channel that is not a number
// is 0). Faces and the root object pack their colours with it.

#include <algorithm>
#include <cstdint>

constexpr std::uint32_t PackColorRGB(float red, float green, float blue) {
    auto channel = [](float value) {
        const float clamped = value > 0.0f ? std::min(value, 1.0f) : 0.0f;  // NaN fails every comparison
        return static_cast<std::uint32_t>(clamped * 255.0f + 0.5f);
    };
    return 0xFF000000u | (channel(red) << 16) | (channel(green) << 8) | channel(blue);
}
