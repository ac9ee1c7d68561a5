#include "render/raster/threaded_rasterizer.h"

#include <algorithm>
#include <string>

#include "render/platform_error.h"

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

void ThreadedRasterizer::Reserve(std::size_t records) {
    const std::size_t size = (records + kBlock - 1) / kBlock * kBlock;
    if (size > std::size_t(UINT32_MAX)) {
        throw PlatformError("Render: room for " + std::to_string(records) + " screen triangles is more than the " +
                            std::to_string(UINT32_MAX) + " the threaded device can number");
    }
    // The old store goes first, so that the two are never held at once.
    store_.reset();
    edgeSlot_.reset();
    storeSize_ = 0;
    store_ = std::make_unique_for_overwrite<ScreenTriangle[]>(size);
    edgeSlot_ = std::make_unique_for_overwrite<std::uint32_t[]>(size);
    storeSize_ = size;
}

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
    return DrawRuns(inputs_.size(), total, feed, projection, color, depth, dither);
}

RenderStatistics ThreadedRasterizer::Draw(const TriangleSource& source, const Projection& projection,
                                          ColorBuffer& color, DepthBuffer& depth, Dither dither) {
    const std::size_t total = source.Count();
    const std::size_t runSize = RunSize(total);
    const std::size_t runCount = (total + runSize - 1) / runSize;
    const auto feed = [&](std::size_t r, Run& run, const auto& add) {
        source.Feed(r * runSize, std::min(total, (r + 1) * runSize), run.made, run.numbers, run.statistics, add);
    };
    return DrawRuns(runCount, total, feed, projection, color, depth, dither);
}

template <typename Feed>
RenderStatistics ThreadedRasterizer::DrawRuns(std::size_t runCount, std::size_t total, Feed feed, const Projection& projection,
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
    // Room for the most screen triangles the frame can make, every run's last block partly
    // filled. Only the room the records fill becomes resident; a quarter more keeps a growing
    // scene from making a new store every frame.
    if (const std::size_t most = total * TriangleSetup::kMaxPieces + runCount * kBlock; most > storeSize_) {
        Reserve(most + most / 4);
    }

    nextBlock_.store(0, std::memory_order_relaxed);
    pool_.Run(int(runCount), [&](int r) {
        Run& run = runs_[std::size_t(r)];
        run.edges.clear();
        run.statistics = RenderStatistics{};
        run.next = run.blockEnd = 0;
        run.tiles.resize(tileCount);
        for (auto& tile : run.tiles) {
            tile.clear();
        }
        feed(std::size_t(r), run, [&](const CameraTriangle& triangle, std::size_t number) {
            run.pieces.clear();
            setup.Add(triangle, number, run.pieces, run.statistics);
            for (const ScreenTriangle& made : run.pieces) {
                if (run.next == run.blockEnd) {
                    run.next = nextBlock_.fetch_add(1, std::memory_order_relaxed) * kBlock;
                    run.blockEnd = run.next + kBlock;
                    if (run.blockEnd > storeSize_) {
                        throw PlatformError("Render: the threaded device's store of " + std::to_string(storeSize_) +
                                            " screen triangles ran out");  // never: the room is the most
                    }
                }
                const std::size_t k = run.next++;
                const int firstTile = made.rowBegin / tileRows;
                const int lastTile = (made.rowEnd - 1) / tileRows;
                // Most triangles lie in one or two tiles and are set up where they are drawn:
                // setting one up twice costs less than keeping its edges. The edges of one that
                // reaches more are set up here, once, and stepped on.
                const bool keepEdges = lastTile - firstTile >= 2;
                store_[k] = made;
                edgeSlot_[k] = keepEdges ? std::uint32_t(run.edges.size()) : kNoEdges;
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
                    __builtin_prefetch(&store_[bin[j + kPrefetchAhead]]);
                    __builtin_prefetch(&edgeSlot_[bin[j + kPrefetchAhead]]);
                }
                const std::uint32_t k = bin[j];
                const ScreenTriangle& triangle = store_[k];
                const std::uint32_t slot = edgeSlot_[k];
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
