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
