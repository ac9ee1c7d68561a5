#include "render/raster/coarse_depth.h"

#include <algorithm>
#include <cassert>
#include <cmath>

void CoarseDepth::Reset(int width, int height) {
    width_ = width;
    height_ = height;
    blockColumns_ = (width + kBlockColumns - 1) / kBlockColumns;
    const int blockRows = (height + kBlockRows - 1) / kBlockRows;
    bounds_.assign(std::size_t(blockColumns_) * std::size_t(blockRows), 0.0f);
}

void CoarseDepth::Update(const CoarseDepth& from, const DepthBuffer& depth, int rowBegin, int rowEnd, int columnBegin,
                         int columnEnd) {
    assert(from.width_ == width_ && from.height_ == height_ && depth.Width() == width_ && depth.Height() == height_);
    assert(rowBegin % kBlockRows == 0);
    const int firstBlockRow = rowBegin / kBlockRows;
    const int endBlockRow = (rowEnd + kBlockRows - 1) / kBlockRows;
    const std::size_t rowSize = std::size_t(blockColumns_);
    std::copy(from.bounds_.begin() + std::ptrdiff_t(firstBlockRow * rowSize),
              from.bounds_.begin() + std::ptrdiff_t(endBlockRow * rowSize),
              bounds_.begin() + std::ptrdiff_t(firstBlockRow * rowSize));
    columnBegin = std::max(0, columnBegin);
    columnEnd = std::min(width_, columnEnd);
    if (columnBegin >= columnEnd) return;
    const int firstBlockColumn = columnBegin / kBlockColumns;
    const int endBlockColumn = (columnEnd + kBlockColumns - 1) / kBlockColumns;
    for (int blockRow = firstBlockRow; blockRow < endBlockRow; ++blockRow) {
        const int yEnd = std::min(height_, (blockRow + 1) * kBlockRows);
        for (int blockColumn = firstBlockColumn; blockColumn < endBlockColumn; ++blockColumn) {
            const int xBegin = blockColumn * kBlockColumns;
            const int xEnd = std::min(width_, xBegin + kBlockColumns);
            float farthest = depth.Row(blockRow * kBlockRows)[xBegin];
            for (int y = blockRow * kBlockRows; y < yEnd; ++y) {
                const float* row = depth.Row(y);
                for (int x = xBegin; x < xEnd; ++x) farthest = row[x] < farthest ? row[x] : farthest;
            }
            bounds_[std::size_t(blockRow) * std::size_t(blockColumns_) + std::size_t(blockColumn)] = farthest;
        }
    }
}

bool CoarseDepth::Hides(const ScreenTriangle& triangle, int rowBegin, int rowEnd) const {
    rowBegin = std::max(rowBegin, int(triangle.rowBegin));
    rowEnd = std::min(rowEnd, int(triangle.rowEnd));
    if (rowBegin >= rowEnd) return true;  // nothing of it lies in these rows
    const std::int32_t minX = std::min({triangle.x[0], triangle.x[1], triangle.x[2]});
    const std::int32_t maxX = std::max({triangle.x[0], triangle.x[1], triangle.x[2]});
    // Pixel n has its centre at n + 0.5: the columns a pixel centre of the box can lie in, and one more.
    const int columnBegin = std::max(0, int(minX >> kSubpixelBits) - 1);
    const int columnEnd = std::min(width_, int(maxX >> kSubpixelBits) + 2);
    if (columnBegin >= columnEnd) return true;
    // Most triangles are not hidden, and the first block tells at once: the bound below is at
    // least the plane's value at corner 0.
    const float first = bounds_[std::size_t(rowBegin / kBlockRows) * std::size_t(blockColumns_) +
                                std::size_t(columnBegin / kBlockColumns)];
    if (triangle.w.atOrigin > first) return false;
    // The plane is at most its largest corner value at any point of the triangle, and every
    // pixel it covers has its centre there. The span renderer works the plane out in floats,
    // from the origin corner and along the row: a handful of roundings, each within 2^-24 of
    // the magnitudes summed, far less than the margin of 2^-20 of their sum.
    const AttributePlane& w = triangle.w;
    const double scale = 1.0 / kSubpixelScale;
    double largest = w.atOrigin;
    for (int j = 1; j < 3; ++j) {
        const double fx = double(triangle.x[j] - triangle.x[0]) * scale;
        const double fy = double(triangle.y[j] - triangle.y[0]) * scale;
        largest = std::max(largest, double(w.atOrigin) + double(w.dx) * fx + double(w.dy) * fy);
    }
    const std::int32_t minY = std::min({triangle.y[0], triangle.y[1], triangle.y[2]});
    const std::int32_t maxY = std::max({triangle.y[0], triangle.y[1], triangle.y[2]});
    const double across = double(maxX - minX) * scale + 2.0;
    const double down = double(maxY - minY) * scale + 2.0;
    const double magnitude = std::abs(double(w.atOrigin)) + 2.0 * std::abs(double(w.dx)) * across +
                             std::abs(double(w.dy)) * down + std::abs(largest);
    const double bound = largest + magnitude * (1.0 / (1 << 20));
    if (!(bound < 1e30)) return false;  // not a plane the test can reason about
    const int endBlockRow = (rowEnd - 1) / kBlockRows + 1;
    const int endBlockColumn = (columnEnd - 1) / kBlockColumns + 1;
    for (int blockRow = rowBegin / kBlockRows; blockRow < endBlockRow; ++blockRow) {
        const float* row = bounds_.data() + std::size_t(blockRow) * std::size_t(blockColumns_);
        for (int blockColumn = columnBegin / kBlockColumns; blockColumn < endBlockColumn; ++blockColumn) {
            if (!(bound <= double(row[blockColumn]))) return false;
        }
    }
    return true;
}
