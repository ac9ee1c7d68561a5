#pragma once
// TextureImage: the pixels a triangle is textured with, 0x00RRGGBB, top row first, no padding.
// Any size from 1 x 1 (sides that are powers of two sample faster). Texture coordinates repeat
// outside [0, 1): u runs left to right, v top to bottom.

#include <cstdint>
#include <vector>

struct TextureImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> texels;  // width * height values
};
