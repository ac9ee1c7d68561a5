#pragma once
// ColorBuffer: a width x height image of RGB565 pixels, rows top to bottom, no padding.
// It is the pixel store of a display surface and the colour target of the rasterizer.

#include <cstdint>
#include <vector>

using Rgb565 = std::uint16_t;
static_assert(sizeof(Rgb565) == 2, "an RGB565 pixel is two bytes");

// Packs 8-bit channels into RGB565 (5 bits red high, 6 green, 5 blue low), truncating.
constexpr Rgb565 PackRgb565(unsigned r, unsigned g, unsigned b) {
    return static_cast<Rgb565>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}

// Whether colours are dithered when they are quantised to RGB565.
enum class Dither { Off, On };

// The 4 x 4 ordered (Bayer) dither threshold of surface pixel (x, y), 0..15.
constexpr unsigned BayerThreshold(int x, int y) {
    constexpr unsigned kMatrix[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    return kMatrix[y & 3][x & 3];
}

// PackRgb565 with an ordered dither: each channel gets an offset below one quantisation step
// (threshold / 16 of it) before truncation, so a 4 x 4 block averages to the 8-bit colour.
// Black stays black and white stays white. (x, y) is the pixel on the surface.
constexpr Rgb565 PackRgb565Dithered(unsigned r, unsigned g, unsigned b, int x, int y) {
    const unsigned threshold = BayerThreshold(x, y);
    const unsigned red = (r + (threshold >> 1)) >> 3;
    const unsigned green = (g + (threshold >> 2)) >> 2;
    const unsigned blue = (b + (threshold >> 1)) >> 3;
    return static_cast<Rgb565>(((red < 31 ? red : 31) << 11) | ((green < 63 ? green : 63) << 5) |
                               (blue < 31 ? blue : 31));
}

class ColorBuffer {
public:
    ColorBuffer(int width, int height) : width_(width), height_(height), pixels_(std::size_t(width) * height, 0) {}

    int Width() const { return width_; }
    int Height() const { return height_; }
    Rgb565* Row(int y) { return pixels_.data() + std::size_t(y) * width_; }
    const Rgb565* Row(int y) const { return pixels_.data() + std::size_t(y) * width_; }
    Rgb565& At(int x, int y) { return pixels_[std::size_t(y) * width_ + x]; }
    Rgb565 At(int x, int y) const { return pixels_[std::size_t(y) * width_ + x]; }
    std::vector<Rgb565>& Pixels() { return pixels_; }
    const std::vector<Rgb565>& Pixels() const { return pixels_; }

private:
    int width_;
    int height_;
    std::vector<Rgb565> pixels_;
};
