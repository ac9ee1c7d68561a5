#include "render/raster/threaded_rasterizer.h"

#include <algorithm>

#include "render/raster/span_renderer.h"
#include "render/raster/triangle_setup.h"

namespace {

// Setup work is split into about this many runs per worker, for balance; no run is smaller
// than kMinRun triangles, so small scenes do not pay for many runs.
constexpr std::size_t kRunsPerWorker = 4;
constexpr std::size_t kMinRun = 64;

// Tiles per worker, for balance: empty sky and busy ground are drawn by whoever is free.
constexpr int kTilesPerWorker = 4;

constexpr std::uint32_t kNoEdges = ~std::uint32_t(0);

// How many entries of a tile's bin ahead its triangles are fetched into the cache.
constexpr std::size_t kPrefetchAhead = 8;

}  // namespace

ThreadedRasterizer::ThreadedRasterizer(ThreadPool& pool) : pool_(pool) {}

std::size_t ThreadedRasterizer::RunSize(std::size_t total) const {
    const std::size_t wanted = std::size_t(pool_.WorkerCount()) * kRunsPerWorker;
    return std::max(kMinRun, (total + wanted - 1) / wanted);
}

RenderStatistics ThreadedRasterizer::Draw(TriangleBatches triangles, const Projection& projection, ColorBuffer& color,
                                          DepthBuffer& depth, Dither dither) {
    // Cut the input into runs of about equal size, never across a batch.
    std::size_t total = 0;
    for (const auto batch : triangles) total += batch.size();
    const std::size_t runSize = RunSize(total);
    inputs_.clear();
    std::size_t firstIndex = 0;
    for (const auto batch : triangles) {
        for (std::size_t begin = 0; begin < batch.size(); begin += runSize) {
            inputs_.push_back({batch.subspan(begin, std::min(runSize, batch.size() - begin)), firstIndex + begin});
        }
        firstIndex += batch.size();
    }
    const auto feed = [&](std::size_t r, Run&, const auto& add) {
        const Input& input = inputs_[r];
        for (std::size_t i = 0; i < input.triangles.size(); ++i) add(input.triangles[i], input.firstIndex + i);
    };
    return DrawRuns(inputs_.size(), feed, projection, color, depth, dither);
}

RenderStatistics ThreadedRasterizer::Draw(const TriangleSource& source, const Projection& projection,
                                          ColorBuffer& color, DepthBuffer& depth, Dither dither) {
    const std::size_t total = source.Count();
    const std::size_t runSize = RunSize(total);
    const std::size_t runCount = (total + runSize - 1) / runSize;
    const auto feed = [&](std::size_t r, Run& run, const auto& add) {
        source.Feed(r * runSize, std::min(total, (r + 1) * runSize), run.made, run.numbers, run.statistics, add);
    };
    return DrawRuns(runCount, feed, projection, color, depth, dither);
}

template <typename Feed>
RenderStatistics ThreadedRasterizer::DrawRuns(std::size_t runCount, Feed feed, const Projection& projection,
                                              ColorBuffer& color, DepthBuffer& depth, Dither dither) {
    const TriangleSetup setup(projection, color.Width(), color.Height());
    depth.Resize(projection.width, projection.height);
    const int wantedRows = projection.height / (pool_.WorkerCount() * kTilesPerWorker);
    const int tileRows =
        std::clamp((wantedRows + kTileRowStep - 1) / kTileRowStep * kTileRowStep, kTileRowStep, kMaxTileRows);
    const std::size_t tileCount = std::size_t((projection.height + tileRows - 1) / tileRows);
    if (runs_.size() < runCount) {
        runs_.resize(runCount);
    }

    pool_.Run(int(runCount), [&](int r) {
        Run& run = runs_[std::size_t(r)];
        run.triangles.clear();
        run.edges.clear();
        run.edgeSlot.clear();
        run.statistics = RenderStatistics{};
        run.tiles.resize(tileCount);
        for (auto& tile : run.tiles) {
            tile.clear();
        }
        feed(std::size_t(r), run, [&](const CameraTriangle& triangle, std::size_t number) {
            const std::size_t first = run.triangles.size();
            setup.Add(triangle, number, run.triangles, run.statistics);
            for (std::size_t k = first; k < run.triangles.size(); ++k) {
                const ScreenTriangle& made = run.triangles[k];
                const int firstTile = made.rowBegin / tileRows;
                const int lastTile = (made.rowEnd - 1) / tileRows;
                // Most triangles lie in one or two tiles and are set up where they are drawn:
                // setting one up twice costs less than keeping its edges. The edges of one that
                // reaches more are set up here, once, and stepped on.
                const bool keepEdges = lastTile - firstTile >= 2;
                run.edgeSlot.push_back(keepEdges ? std::uint32_t(run.edges.size()) : kNoEdges);
                if (keepEdges) run.edges.emplace_back(made);
                for (int tile = firstTile; tile <= lastTile; ++tile) {
                    run.tiles[std::size_t(tile)].push_back(std::uint32_t(k));
                }
            }
        });
    });

    const SpanRenderer renderer(color, depth, projection, dither);
    pool_.Run(int(tileCount), [&](int tile) {
        const int rowBegin = tile * tileRows;
        const int rowEnd = std::min(projection.height, rowBegin + tileRows);
        renderer.ClearDepth(rowBegin, rowEnd);
        for (std::size_t r = 0; r < runCount; ++r) {
            const Run& run = runs_[r];
            const std::vector<std::uint32_t>& bin = run.tiles[std::size_t(tile)];
            for (std::size_t j = 0; j < bin.size(); ++j) {
                // The records of a bin lie apart in memory: ask for those a few entries on early.
                if (j + kPrefetchAhead < bin.size()) {
                    __builtin_prefetch(&run.triangles[bin[j + kPrefetchAhead]]);
                    __builtin_prefetch(&run.edgeSlot[bin[j + kPrefetchAhead]]);
                }
                const std::uint32_t k = bin[j];
                const ScreenTriangle& triangle = run.triangles[k];
                const std::uint32_t slot = run.edgeSlot[k];
                if (slot == kNoEdges) {
                    renderer.Draw(triangle, rowBegin, rowEnd);
                } else {
                    renderer.Draw(triangle, run.edges[slot], rowBegin, rowEnd);
                }
            }
        }
    });

    RenderStatistics statistics;
    for (std::size_t r = 0; r < runCount; ++r) {
        statistics += runs_[r].statistics;
    }
    return statistics;
}
