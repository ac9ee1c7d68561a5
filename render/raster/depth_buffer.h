#pragma once
// DepthBuffer: one float per viewport pixel, rows top to bottom, holding 1/z of the nearest
// surface drawn so far (camera-space z). 0 means nothing yet (infinitely far); a pixel is
// written only where the new surface is strictly nearer, i.e. its z is less.

#include <cstddef>
#include <vector>

class DepthBuffer {
public:
    int Width() const { return width_; }
    int Height() const { return height_; }
    // Keeps the contents when the size is unchanged.
    void Resize(int width, int height) {
        if (width != width_ || height != height_) {
            width_ = width;
            height_ = height;
            values_.assign(std::size_t(width) * std::size_t(height), 0.0f);
        }
    }
    float* Row(int y) { return values_.data() + std::size_t(y) * std::size_t(width_); }
    const float* Row(int y) const { return values_.data() + std::size_t(y) * std::size_t(width_); }

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<float> values_;
};
