#include "render/raster/threaded_rasterizer.h"

#include <algorithm>

#include "render/raster/span_renderer.h"
#include "render/raster/triangle_setup.h"

namespace {

// Setup work is split into about this many runs per worker, for balance; no run is smaller
// than kMinRun triangles, so small scenes do not pay for many runs.
constexpr std::size_t kRunsPerWorker = 4;
constexpr std::size_t kMinRun = 64;

// The pixel columns [begin, end) whose centres lie within the triangle's x extent.
std::pair<int, int> ColumnsOf(const ScreenTriangle& triangle, int width) {
    const std::int32_t minX = std::min({triangle.x[0], triangle.x[1], triangle.x[2]});
    const std::int32_t maxX = std::max({triangle.x[0], triangle.x[1], triangle.x[2]});
    // Pixel n has its centre at n * 256 + 128; >> rounds towards minus infinity.
    const int begin = std::max(0, (minX - kSubpixelScale / 2 + kSubpixelScale - 1) >> kSubpixelBits);
    const int end = std::min(width, ((maxX - kSubpixelScale / 2) >> kSubpixelBits) + 1);
    return {begin, end};
}

}  // namespace

ThreadedRasterizer::ThreadedRasterizer(ThreadPool& pool) : pool_(pool) {}

RenderStatistics ThreadedRasterizer::Draw(TriangleBatches triangles, const Projection& projection, ColorBuffer& color,
                                          DepthBuffer& depth, Dither dither) {
    const TriangleSetup setup(projection, color.Width(), color.Height());
    depth.Resize(projection.width, projection.height);
    const int tileColumns = (projection.width + kTileColumns - 1) / kTileColumns;
    const int tileRows = (projection.height + kTileRows - 1) / kTileRows;
    const std::size_t tileCount = std::size_t(tileColumns) * std::size_t(tileRows);

    // Cut the input into runs of about equal size, never across a batch.
    std::size_t total = 0;
    for (const auto batch : triangles) total += batch.size();
    const std::size_t wanted = std::size_t(pool_.WorkerCount()) * kRunsPerWorker;
    const std::size_t runSize = std::max(kMinRun, (total + wanted - 1) / std::max<std::size_t>(1, wanted));
    inputs_.clear();
    std::size_t firstIndex = 0;
    for (const auto batch : triangles) {
        for (std::size_t begin = 0; begin < batch.size(); begin += runSize) {
            inputs_.push_back({batch.subspan(begin, std::min(runSize, batch.size() - begin)), firstIndex + begin});
        }
        firstIndex += batch.size();
    }
    if (runs_.size() < inputs_.size()) {
        runs_.resize(inputs_.size());
    }

    pool_.Run(int(inputs_.size()), [&](int r) {
        const Input& input = inputs_[std::size_t(r)];
        Run& run = runs_[std::size_t(r)];
        run.triangles.clear();
        run.edges.clear();
        run.statistics = RenderStatistics{};
        run.tiles.resize(tileCount);
        for (auto& tile : run.tiles) {
            tile.clear();
        }
        for (std::size_t i = 0; i < input.triangles.size(); ++i) {
            const std::size_t first = run.triangles.size();
            setup.Add(input.triangles[i], input.firstIndex + i, run.triangles, run.statistics);
            for (std::size_t k = first; k < run.triangles.size(); ++k) {
                const ScreenTriangle& made = run.triangles[k];
                run.edges.emplace_back(made);
                const auto [columnBegin, columnEnd] = ColumnsOf(made, projection.width);
                const int lastRow = (made.rowEnd - 1) / kTileRows;
                const int lastColumn = (columnEnd - 1) / kTileColumns;
                for (int row = made.rowBegin / kTileRows; row <= lastRow; ++row) {
                    for (int column = columnBegin / kTileColumns; column <= lastColumn; ++column) {
                        run.tiles[std::size_t(row * tileColumns + column)].push_back(std::uint32_t(k));
                    }
                }
            }
        }
    });

    const SpanRenderer renderer(color, depth, projection, dither);
    const std::size_t runCount = inputs_.size();
    pool_.Run(int(tileCount), [&](int tile) {
        const int rowBegin = tile / tileColumns * kTileRows;
        const int rowEnd = std::min(projection.height, rowBegin + kTileRows);
        const int columnBegin = tile % tileColumns * kTileColumns;
        const int columnEnd = std::min(projection.width, columnBegin + kTileColumns);
        renderer.ClearDepth(rowBegin, rowEnd, columnBegin, columnEnd);
        for (std::size_t r = 0; r < runCount; ++r) {
            const Run& run = runs_[r];
            for (const std::uint32_t k : run.tiles[std::size_t(tile)]) {
                renderer.Draw(run.triangles[k], run.edges[k], rowBegin, rowEnd, columnBegin, columnEnd);
            }
        }
    });

    RenderStatistics statistics;
    for (std::size_t r = 0; r < runCount; ++r) {
        statistics += runs_[r].statistics;
    }
    return statistics;
}
