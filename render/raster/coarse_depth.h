#pragma once
// CoarseDepth: for each block of 16 x 8 viewport pixels, the farthest surface drawn there so far,
// as the DepthBuffer holds it (1/z, 0 where nothing is drawn yet). A pixel's depth only grows,
// so a bound taken at any earlier time still holds: a screen triangle whose 1/z at every pixel
// it covers is at most the bound of each block it reaches cannot pass the depth test there,
// and passing it over leaves the image as it is. Blocks start at row 0 and column 0 of the
// viewport.

#include <vector>

#include "render/raster/depth_buffer.h"
#include "render/raster/screen_triangle.h"

class CoarseDepth {
public:
    static constexpr int kBlockColumns = 16;
    static constexpr int kBlockRows = 8;

    // Blocks for a width x height viewport, each bound 0 (nothing is hidden).
    void Reset(int width, int height);
    // The bounds of the block rows [rowBegin, rowEnd) (rowBegin a multiple of kBlockRows) taken
    // from from, then those of the blocks reaching columns [columnBegin, columnEnd) from depth.
    void Update(const CoarseDepth& from, const DepthBuffer& depth, int rowBegin, int rowEnd, int columnBegin,
                int columnEnd);
    // Whether no pixel of triangle in the viewport rows [rowBegin, rowEnd) can pass the depth
    // test: its 1/z plane, evaluated as the span renderer evaluates it in floats, stays at or
    // below the bound of every block its box reaches there.
    bool Hides(const ScreenTriangle& triangle, int rowBegin, int rowEnd) const;

private:
    int width_ = 0;
    int height_ = 0;
    int blockColumns_ = 0;
    std::vector<float> bounds_;  // by block row, then block column
};
