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

// What a thread works in while it sets up a run: one triangle's screen triangles, and a step
// of a source's triangles with their numbers. Kept per thread, not per run: only a run's bins
// and edges outlive its setting up, and a frame has two parts' runs, four per worker each.
struct SetUpScratch {
    std::vector<ScreenTriangle> pieces;
    std::vector<CameraTriangle> made;
    std::vector<std::size_t> numbers;
};
thread_local SetUpScratch scratch;

}  // namespace

ThreadedRasterizer::ThreadedRasterizer(ThreadPool& pool) : pool_(pool) {}

void ThreadedRasterizer::Bank::Reserve(std::size_t records) {
    const std::size_t size = (records + kBlock - 1) / kBlock * kBlock;
    if (size > std::size_t(UINT32_MAX)) {
        throw PlatformError("Render: room for " + std::to_string(records) + " screen triangles is more than the " +
                            std::to_string(UINT32_MAX) + " the threaded device can number");
    }
    // The old store goes first, so that the two are never held at once.
    store.reset();
    edgeSlot.reset();
    storeSize = 0;
    store = std::unique_ptr<ScreenTriangle[]>(new ScreenTriangle[size]);  // left uninitialised
    edgeSlot = std::unique_ptr<std::uint32_t[]>(new std::uint32_t[size]);
    storeSize = size;
}

std::size_t ThreadedRasterizer::RunSize(std::size_t total) const {
    const std::size_t wanted = std::size_t(pool_.WorkerCount()) * kRunsPerWorker;
    return std::max(kMinRun, (total + wanted - 1) / wanted);
}

RenderStatistics ThreadedRasterizer::Draw(TriangleBatches triangles, const Projection& projection, ColorBuffer& color,
                                          DepthBuffer& depth, Dither dither) {
    // Where each batch starts in the numbering of the whole input.
    batchStarts_.clear();
    std::size_t total = 0;
    for (const auto batch : triangles) {
        batchStarts_.push_back(total);
        total += batch.size();
    }
    const auto feed = [&](std::size_t begin, std::size_t end, Run&, const auto& add) {
        // The last batch starting at or before begin, then on through the batches.
        std::size_t b =
            std::size_t(std::upper_bound(batchStarts_.begin(), batchStarts_.end(), begin) - batchStarts_.begin()) - 1;
        for (std::size_t number = begin; number < end; ++b) {
            const auto batch = triangles[b];
            const std::size_t stop = std::min(end, batchStarts_[b] + batch.size());
            for (; number < stop; ++number) add(batch[number - batchStarts_[b]], number);
        }
    };
    return DrawRuns(total, feed, projection, color, depth, dither);
}

RenderStatistics ThreadedRasterizer::Draw(const TriangleSource& source, const Projection& projection,
                                          ColorBuffer& color, DepthBuffer& depth, Dither dither) {
    const auto feed = [&](std::size_t begin, std::size_t end, Run& run, const auto& add) {
        source.Feed(begin, end, scratch.made, scratch.numbers, run.statistics, add);
    };
    return DrawRuns(source.Count(), feed, projection, color, depth, dither);
}

template <typename Feed>
RenderStatistics ThreadedRasterizer::DrawRuns(std::size_t total, Feed feed, const Projection& projection,
                                              ColorBuffer& color, DepthBuffer& depth, Dither dither) {
    const TriangleSetup setup(projection, color.Width(), color.Height());
    depth.Resize(projection.width, projection.height);
    const int wantedRows = projection.height / (pool_.WorkerCount() * kTilesPerWorker);
    const int tileRows =
        std::clamp((wantedRows + kTileRowStep - 1) / kTileRowStep * kTileRowStep, kTileRowStep, kMaxTileRows);
    const std::size_t tileCount = std::size_t((projection.height + tileRows - 1) / tileRows);
    const SpanRenderer renderer(color, depth, projection, dither);
    if (drawn_.size() < tileCount) drawn_.resize(tileCount);

    // Parts of about equal size, none larger than kPartTriangles; a frame of no triangles still
    // clears the depth: one part, empty. Part p is set up in bank p % 2.
    const std::size_t partCount = std::max<std::size_t>(1, (total + kPartTriangles - 1) / kPartTriangles);
    struct Part {
        std::size_t begin = 0, runSize = 1, runCount = 0;
    };
    auto partOf = [&](std::size_t p) {
        Part part;
        part.begin = total * p / partCount;
        const std::size_t size = total * (p + 1) / partCount - part.begin;
        part.runSize = RunSize(size);
        part.runCount = (size + part.runSize - 1) / part.runSize;  // 0 for an empty part
        return part;
    };
    auto prepare = [&](std::size_t p, const Part& part) {
        Bank& bank = banks_[p % 2];
        if (bank.runs.size() < part.runCount) bank.runs.resize(part.runCount);
        // Room for the most screen triangles the part can make, every run's last block partly
        // filled. Only the room the records fill becomes resident. Once a store is needed it
        // takes the room of the largest part, so that a growing crowd does not make a new one
        // every frame.
        const std::size_t size = total * (p + 1) / partCount - part.begin;
        if (const std::size_t most = size * TriangleSetup::kMaxPieces + part.runCount * kBlock; most > bank.storeSize) {
            const std::size_t largestRuns = (kPartTriangles + RunSize(kPartTriangles) - 1) / RunSize(kPartTriangles);
            bank.Reserve(std::max(most, kPartTriangles * TriangleSetup::kMaxPieces + largestRuns * kBlock));
        }
        bank.nextBlock.store(0, std::memory_order_relaxed);
    };
    auto setUpRun = [&](std::size_t p, const Part& part, std::size_t r) {
        Bank& bank = banks_[p % 2];
        const std::size_t begin = part.begin + r * part.runSize;
        const std::size_t end = std::min(total * (p + 1) / partCount, begin + part.runSize);
        SetUpRun(bank, bank.runs[r], begin, end, tileCount, tileRows, setup, feed);
    };

    // Step 0 sets up part 0; step p + 1 draws part p and sets up part p + 1 at once, its tiles
    // handed out first, so that the threads a part's busiest tiles leave idle set up the next.
    Part current = partOf(0);
    prepare(0, current);
    pool_.Run(int(current.runCount), [&](int r) { setUpRun(0, current, std::size_t(r)); });
    RenderStatistics statistics;
    for (std::size_t p = 0; p < partCount; ++p) {
        const bool last = p + 1 == partCount;
        const Part next = last ? Part{} : partOf(p + 1);
        if (!last) prepare(p + 1, next);
        const Bank& bank = banks_[p % 2];
        pool_.Run(int(tileCount + next.runCount), [&](int task) {
            if (std::size_t(task) < tileCount) {
                DrawTile(bank, current.runCount, task, tileRows, p == 0, projection.height, renderer);
            } else {
                setUpRun(p + 1, next, std::size_t(task) - tileCount);
            }
        });
        for (std::size_t r = 0; r < current.runCount; ++r) statistics += bank.runs[r].statistics;
        current = next;
    }
    return statistics;
}

template <typename Feed>
void ThreadedRasterizer::SetUpRun(Bank& bank, Run& run, std::size_t begin, std::size_t end, std::size_t tileCount,
                                  int tileRows, const TriangleSetup& setup, Feed& feed) {
    run.edges.clear();
    run.statistics = RenderStatistics{};
    run.next = run.blockEnd = 0;
    run.tiles.resize(tileCount);
    for (auto& tile : run.tiles) {
        tile.clear();
    }
    feed(begin, end, run, [&](const CameraTriangle& triangle, std::size_t number) {
        std::vector<ScreenTriangle>& pieces = scratch.pieces;
        pieces.clear();
        setup.Add(triangle, number, pieces, run.statistics);
        for (const ScreenTriangle& made : pieces) {
            if (run.next == run.blockEnd) {
                run.next = bank.nextBlock.fetch_add(1, std::memory_order_relaxed) * kBlock;
                run.blockEnd = run.next + kBlock;
                if (run.blockEnd > bank.storeSize) {
                    throw PlatformError("Render: the threaded device's store of " + std::to_string(bank.storeSize) +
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
            bank.store[k] = made;
            bank.edgeSlot[k] = keepEdges ? std::uint32_t(run.edges.size()) : kNoEdges;
            if (keepEdges) run.edges.emplace_back(made);
            for (int tile = firstTile; tile <= lastTile; ++tile) {
                run.tiles[std::size_t(tile)].push_back(std::uint32_t(k));
            }
        }
    });
}

void ThreadedRasterizer::DrawTile(const Bank& bank, std::size_t runCount, int tile, int tileRows, bool clearDepth,
                                  int height, const SpanRenderer& renderer) {
    const int rowBegin = tile * tileRows;
    const int rowEnd = std::min(height, rowBegin + tileRows);
    if (clearDepth) renderer.ClearDepth(rowBegin, rowEnd);
    DrawnTriangles& drawn = drawn_[std::size_t(tile)].triangles;
    std::size_t binned = 0;
    for (std::size_t r = 0; r < runCount; ++r) binned += bank.runs[r].tiles[std::size_t(tile)].size();
    drawn.Clear(binned);
    for (std::size_t r = 0; r < runCount; ++r) {
        const Run& run = bank.runs[r];
        const std::vector<std::uint32_t>& bin = run.tiles[std::size_t(tile)];
        for (std::size_t j = 0; j < bin.size(); ++j) {
            // The records of a bin lie apart in memory: ask for those a few entries on early.
            if (j + kPrefetchAhead < bin.size()) {
                __builtin_prefetch(&bank.store[bin[j + kPrefetchAhead]]);
                __builtin_prefetch(&bank.edgeSlot[bin[j + kPrefetchAhead]]);
            }
            const std::uint32_t k = bin[j];
            if (drawn.Seen(bank.store.get(), k)) continue;  // a copy of one drawn: no pixel passes
            const ScreenTriangle& triangle = bank.store[k];
            const std::uint32_t slot = bank.edgeSlot[k];
            if (slot == kNoEdges) {
                renderer.Draw(triangle, rowBegin, rowEnd);
            } else {
                renderer.Draw(triangle, run.edges[slot], rowBegin, rowEnd);
            }
        }
    }
}
