// The threaded device's work, shared out so that the image is the reference device's bit for bit.
//
// A frame's triangles are taken in chunks of consecutive triangles, as many kept by the source
// (not left out as copies) in each, and in each of its runs. Each chunk's contiguous runs
// (of the input triangles, or of a source's, made in steps by the thread that sets them up) are
// set up in parallel, once: each screen triangle is binned into the screen tiles its rows reach,
// and one that reaches three tiles or more gets its edges ready for stepping. Then each tile
// (its depth cleared first, in the first chunk) is drawn by one thread, run by run, so every
// pixel sees the triangles in their input order; a triangle with kept edges is stepped on from
// them, one in one or two tiles is set up where it is drawn; a copy of one the tile has drawn in
// the chunk, in corners and depth, is passed over (DrawnTriangles), as it could not pass the
// depth test anywhere.
//
// Each tile keeps, after each chunk, the farthest depth drawn in each block of its rows
// (CoarseDepth, one copy per bank). A triangle set up for a chunk is binned only into the tiles
// where it is not wholly behind what the chunk two before left drawn there: depths only grow, so
// such a triangle could not pass the depth test, and a pile's hidden bodies cost their set-up
// alone.
//
// While one chunk's tiles are drawn the next chunk is set up, in the other of two banks: the
// threads that a chunk's busiest tiles leave idle set up the next, and a crowd's frame holds the
// records of two chunks, not of the whole frame.
//
// Tiles are bands of whole rows, about four per worker: splitting rows as well cost more in
// partial spans than it gained in balance, and more bands keep more triangles' edges for no gain
// in speed; fewer leave a crowd in too few bands for the workers to share.
//
// A frame is drawn by as many of the pool's workers as its work keeps busy, reckoned from the
// triangles handed over and the viewport's pixels: a light frame spread over every core costs
// more in waking and spinning than it saves, so it takes a few of them; a crowd takes all. The
// workers never change the image, only who draws which tile.

#include "render/raster/threaded_rasterizer.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "render/platform_error.h"
#include "render/raster/coarse_depth.h"
#include "render/raster/drawn_triangles.h"
#include "render/raster/recent_triangles.h"
#include "render/raster/screen_triangle.h"
#include "render/raster/span_renderer.h"
#include "render/raster/triangle_edges.h"
#include "render/raster/triangle_setup.h"

namespace {

// The rows of a tile: a multiple of kTileRowStep, at most kMaxTileRows.
constexpr int kTileRowStep = 8;
constexpr int kMaxTileRows = 32;

// Setup work is split into about this many runs per worker, for balance; no run is smaller
// than kMinRun triangles, so small scenes do not pay for many runs.
constexpr std::size_t kRunsPerWorker = 4;
constexpr std::size_t kMinRun = 64;

// Tiles per worker, for balance: empty sky and busy ground are drawn by whoever is free.
constexpr int kTilesPerWorker = 4;

// The kept triangles of a chunk for each worker drawing the frame, and the fewest a chunk takes.
constexpr std::size_t kChunkPerWorker = 2048;
constexpr std::size_t kMinChunk = 4096;

// What a frame's work is reckoned at, in nanoseconds on one core: each triangle handed over
// (moved, set up, binned and drawn as a crowd's are) and each pixel of the viewport (cleared,
// and mostly filled); and the least work worth a worker of its own: below it, waking a worker
// and its spinning after the job cost about as much as it takes over.
constexpr double kTriangleNanoseconds = 200.0;
constexpr double kPixelNanoseconds = 3.0;
constexpr double kNanosecondsPerWorker = 500000.0;

constexpr std::uint32_t kNoEdges = ~std::uint32_t(0);

// How many entries of a tile's bin ahead its triangles are fetched into the cache, and how many
// records of the store ahead of those being set up.
constexpr std::size_t kPrefetchAhead = 8;
constexpr std::size_t kStoreAhead = 8;

// What a thread works in while it sets up a run: a step of a source's triangles with their
// numbers, and the run's screen triangles lately kept. Kept per thread, not per run: only a
// run's bins and edges outlive its setting up, and a frame has two chunks' runs, four per
// worker each.
struct SetUpScratch {
    std::vector<CameraTriangle> made;
    std::vector<SourceNumber> numbers;
    RecentTriangles recent;
};
thread_local SetUpScratch scratch;

}  // namespace

class ThreadedRasterizer::ChunkDrawer {
public:
    ChunkDrawer(ThreadPool& pool, Share share) : pool_(pool), share_(share) {}

    int LastFrameWorkers() const { return lastWorkers_; }

    // Where each batch starts in the numbering of the whole input; reused from frame to frame.
    std::vector<std::size_t>& BatchStarts() { return batchStarts_; }

    // Sets up and draws the total triangles chunk by chunk: feed(begin, end, run, add) hands the
    // triangles numbered [begin, end) that are not left out to add(triangle, number, times) in
    // order (times: the source's triangles it stands for). Of them kept are not left out as
    // copies, the k-th of those numbered numberOfKept(k): the chunks and runs share out those.
    template <typename Feed, typename NumberOfKept>
    RenderStatistics DrawRuns(std::size_t total, std::size_t kept, NumberOfKept numberOfKept, Feed feed,
                              const Projection& projection, ColorBuffer& color, DepthBuffer& depth, Dither dither);

    // What one run keeps: for each tile the numbers of the run's records that reach it, in
    // order, and the edges of those that reach three tiles or more. Its records lie in the
    // store, in blocks it claims as it fills them. Each run on cache lines of its own: threads
    // fill them at once.
    struct alignas(64) Run {
        std::vector<TriangleEdges> edges;
        std::vector<std::vector<std::uint32_t>> tiles;
        RenderStatistics statistics;
        std::size_t next = 0;      // the next record of the block being filled
        std::size_t blockEnd = 0;  // its end; next == blockEnd: claim another
    };

private:
    // The records of one chunk of a frame: its runs and the store their blocks lie in. Two
    // banks, so that one chunk is drawn while the next is set up.
    struct Bank {
        std::vector<Run> runs;
        // The chunk's screen triangles, all runs' blocks, and per record its entry in its run's
        // edges, or none. Allocated on the calling thread, and only grown: the workers never
        // allocate them, so a frame's records are never spread over the allocator's per-thread
        // arenas, and the store's pages become resident only as the records fill them.
        std::unique_ptr<ScreenTriangle[]> store;
        std::unique_ptr<std::uint32_t[]> edgeSlot;
        std::size_t storeSize = 0;  // a whole number of blocks
        // The next block to claim, on a cache line of its own: the threads setting up a chunk
        // claim blocks all the time, and read the fields above for every triangle.
        alignas(64) std::atomic<std::size_t> nextBlock{0};

        // Makes the store hold at least records screen triangles.
        void Reserve(std::size_t records);
    };

    // By tile, the chunk's triangles it has drawn, on cache lines of its own.
    struct alignas(64) TileDrawn {
        DrawnTriangles triangles;
    };

    // Records are stored kBlock at a time. A block is left once it has room for fewer than the
    // pieces of one triangle, so each block left holds at least kBlockFilled records.
    static constexpr std::size_t kBlock = 64;
    static constexpr std::size_t kBlockFilled = kBlock - TriangleSetup::kMaxPieces + 1;
    // The room that the runs of a chunk of triangles may fill: every block but each run's last
    // holding at least kBlockFilled records, of at most the most pieces for every triangle.
    static std::size_t StoreRoom(std::size_t triangles, std::size_t runs) {
        const std::size_t records = triangles * TriangleSetup::kMaxPieces;
        return ((records + kBlockFilled - 1) / kBlockFilled + runs) * kBlock;
    }

    // Sets up the triangles [begin, end) into run and bank, binning them into tileCount tiles
    // of tileRows rows, each tile where behind does not hide them.
    template <typename Feed>
    void SetUpRun(Bank& bank, Run& run, std::size_t begin, std::size_t end, std::size_t tileCount, int tileRows,
                  const TriangleSetup& setup, const CoarseDepth& behind, Feed& feed);
    // Draws one tile of the chunk in bank (whose records binned there tileLoad_ counts), clearing its depth first in a
    // frame's first chunk, then, unless drawnTo is null (no chunk of the frame is left to read it), takes its rows'
    // coarse depth into drawnTo, from before (as the chunk before left it) and the depth it drew.
    void DrawTile(const Bank& bank, std::size_t runCount, int tile, int tileRows, bool clearDepth, int height,
                  const SpanRenderer& renderer, const DepthBuffer& depth, const CoarseDepth& before,
                  CoarseDepth* drawnTo);
    // The size of the runs that total triangles are cut into for workers.
    static std::size_t RunSize(std::size_t total, int workers);
    // The workers a frame of total triangles on pixels viewport pixels is drawn by.
    int WorkersFor(std::size_t total, std::int64_t pixels) const;

    ThreadPool& pool_;
    Share share_;
    int lastWorkers_ = 0;
    std::vector<std::size_t> batchStarts_;
    Bank banks_[2];
    CoarseDepth coarse_[2];  // after chunk p, in coarse_[p % 2]
    std::vector<TileDrawn> drawn_;
    std::vector<int> tileOrder_;         // the chunk's tiles, busiest first
    std::vector<std::size_t> tileLoad_;  // by tile, the chunk's records binned there
};

ThreadedRasterizer::ThreadedRasterizer(ThreadPool& pool, Share share)
    : pool_(pool), drawer_(std::make_unique<ChunkDrawer>(pool, share)) {}

ThreadedRasterizer::~ThreadedRasterizer() = default;

int ThreadedRasterizer::LastFrameWorkers() const { return drawer_->LastFrameWorkers(); }

void ThreadedRasterizer::ChunkDrawer::Bank::Reserve(std::size_t records) {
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

std::size_t ThreadedRasterizer::ChunkDrawer::RunSize(std::size_t total, int workers) {
    const std::size_t wanted = std::size_t(workers) * kRunsPerWorker;
    return std::max(kMinRun, (total + wanted - 1) / wanted);
}

int ThreadedRasterizer::ChunkDrawer::WorkersFor(std::size_t total, std::int64_t pixels) const {
    if (share_ == Share::AllWorkers) return pool_.WorkerCount();
    const double work = double(total) * kTriangleNanoseconds + double(pixels) * kPixelNanoseconds;
    return int(std::clamp(std::ceil(work / kNanosecondsPerWorker), 1.0, double(pool_.WorkerCount())));
}

RenderStatistics ThreadedRasterizer::Draw(TriangleBatches triangles, const Projection& projection, ColorBuffer& color,
                                          DepthBuffer& depth, Dither dither) {
    // Where each batch starts in the numbering of the whole input.
    std::vector<std::size_t>& starts = drawer_->BatchStarts();
    starts.clear();
    std::size_t total = 0;
    for (const auto batch : triangles) {
        starts.push_back(total);
        total += batch.size();
    }
    const auto feed = [&](std::size_t begin, std::size_t end, ChunkDrawer::Run&, const auto& add) {
        // The last batch starting at or before begin, then on through the batches.
        std::size_t b = std::size_t(std::upper_bound(starts.begin(), starts.end(), begin) - starts.begin()) - 1;
        for (std::size_t number = begin; number < end; ++b) {
            const auto batch = triangles[b];
            const std::size_t stop = std::min(end, starts[b] + batch.size());
            for (; number < stop; ++number) add(batch[number - starts[b]], number, 1);
        }
    };
    return drawer_->DrawRuns(
        total, total, [](std::size_t kept) { return kept; }, feed, projection, color, depth, dither);
}

RenderStatistics ThreadedRasterizer::Draw(const TriangleSource& source, const Projection& projection,
                                          ColorBuffer& color, DepthBuffer& depth, Dither dither) {
    const auto feed = [&](std::size_t begin, std::size_t end, ChunkDrawer::Run& run, const auto& add) {
        source.Feed(begin, end, scratch.made, scratch.numbers, run.statistics, add);
    };
    return drawer_->DrawRuns(
        source.Count(), source.Kept(), [&](std::size_t kept) { return source.NumberOfKept(kept); }, feed, projection,
        color, depth, dither);
}

template <typename Feed, typename NumberOfKept>
RenderStatistics ThreadedRasterizer::ChunkDrawer::DrawRuns(std::size_t total, std::size_t kept,
                                                           NumberOfKept numberOfKept, Feed feed,
                                                           const Projection& projection, ColorBuffer& color,
                                                           DepthBuffer& depth, Dither dither) {
    const TriangleSetup setup(projection, color.Width(), color.Height());
    depth.Resize(projection.width, projection.height);
    // Where the kept triangles [0, kept) lie in the numbering; a frame of triangles has one kept
    // at least (the first of any copies), and the last share reaches to the end.
    kept = total == 0 ? 0 : std::clamp<std::size_t>(kept, 1, total);
    const auto numberAt = [&](std::size_t k) { return k == 0 ? 0 : k >= kept ? total : numberOfKept(k); };
    const int workers = WorkersFor(kept, std::int64_t(projection.width) * projection.height);
    lastWorkers_ = workers;
    const int wantedRows = projection.height / (workers * kTilesPerWorker);
    const int tileRows =
        std::clamp((wantedRows + kTileRowStep - 1) / kTileRowStep * kTileRowStep, kTileRowStep, kMaxTileRows);
    const std::size_t tileCount = std::size_t((projection.height + tileRows - 1) / tileRows);
    const SpanRenderer renderer(color, depth, projection, dither);
    if (drawn_.size() < tileCount) drawn_.resize(tileCount);
    // Chunks 0 and 1 are set up before anything of the frame is drawn: nothing hides them.
    for (CoarseDepth& coarse : coarse_) coarse.Reset(projection.width, projection.height);

    // Chunks of about equal numbers of kept triangles, none more than kChunkTriangles nor than
    // kChunkPerWorker for each worker (but kMinChunk): the more chunks, the more of a pile the
    // coarse depth passes over, the fewer, the less the workers wait at the joins. A frame of
    // no triangles still clears the depth: one chunk, empty. Chunk p is set up in bank p % 2.
    const std::size_t chunkSize =
        std::clamp(kChunkPerWorker * std::size_t(workers), kMinChunk, std::size_t(kChunkTriangles));
    const std::size_t chunkCount = std::max<std::size_t>(1, (kept + chunkSize - 1) / chunkSize);
    struct Chunk {
        std::size_t begin = 0, end = 0, runSize = 1, runCount = 0;  // kept triangles [begin, end)
    };
    auto chunkOf = [&](std::size_t p) {
        Chunk chunk;
        chunk.begin = kept * p / chunkCount;
        chunk.end = kept * (p + 1) / chunkCount;
        chunk.runSize = RunSize(chunk.end - chunk.begin, workers);
        chunk.runCount = (chunk.end - chunk.begin + chunk.runSize - 1) / chunk.runSize;  // 0 for an empty chunk
        return chunk;
    };
    auto prepare = [&](std::size_t p, const Chunk& chunk) {
        Bank& bank = banks_[p % 2];
        if (bank.runs.size() < chunk.runCount) bank.runs.resize(chunk.runCount);
        // Room for the most screen triangles the chunk can make: the copies left out make none. Only the room the
        // records fill becomes resident. Once a store is needed it takes the room of the largest chunk, so that a
        // growing crowd does not make a new one every frame.
        if (const std::size_t most = StoreRoom(chunk.end - chunk.begin, chunk.runCount); most > bank.storeSize) {
            const std::size_t largestRun = RunSize(kChunkTriangles, pool_.WorkerCount());
            const std::size_t largestRuns = (kChunkTriangles + largestRun - 1) / largestRun;
            bank.Reserve(std::max(most, StoreRoom(kChunkTriangles, largestRuns)));
        }
        bank.nextBlock.store(0, std::memory_order_relaxed);
    };
    auto setUpRun = [&](std::size_t p, const Chunk& chunk, std::size_t r) {
        Bank& bank = banks_[p % 2];
        const std::size_t begin = chunk.begin + r * chunk.runSize;
        const std::size_t end = std::min(chunk.end, begin + chunk.runSize);
        SetUpRun(bank, bank.runs[r], numberAt(begin), numberAt(end), tileCount, tileRows, setup, coarse_[p % 2], feed);
    };

    // Step 0 sets up chunk 0; step p + 1 draws chunk p and sets up chunk p + 1 at once, its tiles
    // handed out first, so that the threads a chunk's busiest tiles leave idle set up the next.
    // Chunk p + 1 is hidden by what chunk p - 1 left drawn, in the copy of the coarse depth that
    // drawing chunk p does not write.
    Chunk current = chunkOf(0);
    prepare(0, current);
    pool_.Run(
        int(current.runCount), [&](int r) { setUpRun(0, current, std::size_t(r)); }, workers);
    RenderStatistics statistics;
    for (std::size_t p = 0; p < chunkCount; ++p) {
        const bool last = p + 1 == chunkCount;
        const Chunk next = last ? Chunk{} : chunkOf(p + 1);
        if (!last) prepare(p + 1, next);
        const Bank& bank = banks_[p % 2];
        // The busiest tiles first, so that the last tile to finish is a light one.
        tileOrder_.resize(tileCount);
        tileLoad_.assign(tileCount, 0);
        for (std::size_t r = 0; r < current.runCount; ++r) {
            for (std::size_t t = 0; t < tileCount; ++t) tileLoad_[t] += bank.runs[r].tiles[t].size();
        }
        for (std::size_t t = 0; t < tileCount; ++t) tileOrder_[t] = int(t);
        std::stable_sort(tileOrder_.begin(), tileOrder_.end(),
                         [&](int a, int b) { return tileLoad_[std::size_t(a)] > tileLoad_[std::size_t(b)]; });
        pool_.Run(
            int(tileCount + next.runCount),
            [&](int task) {
                if (std::size_t(task) < tileCount) {
                    task = tileOrder_[std::size_t(task)];
                    DrawTile(bank, current.runCount, task, tileRows, p == 0, projection.height, renderer, depth,
                             coarse_[(p + 1) % 2], p + 2 < chunkCount ? &coarse_[p % 2] : nullptr);
                } else {
                    setUpRun(p + 1, next, std::size_t(task) - tileCount);
                }
            },
            workers);
        for (std::size_t r = 0; r < current.runCount; ++r) statistics += bank.runs[r].statistics;
        current = next;
    }
    return statistics;
}

template <typename Feed>
void ThreadedRasterizer::ChunkDrawer::SetUpRun(Bank& bank, Run& run, std::size_t begin, std::size_t end,
                                               std::size_t tileCount, int tileRows, const TriangleSetup& setup,
                                               const CoarseDepth& behind, Feed& feed) {
    run.edges.clear();
    run.statistics = RenderStatistics{};
    run.next = run.blockEnd = 0;
    run.tiles.resize(tileCount);
    for (auto& tile : run.tiles) {
        tile.clear();
    }
    RecentTriangles& recent = scratch.recent;
    recent.Clear();
    feed(begin, end, run, [&](const CameraTriangle& triangle, std::size_t number, std::int64_t times) {
        // The triangle's pieces are set up in place, in the block being filled: one with room
        // for fewer than the most pieces is left as it is, and another claimed.
        if (run.blockEnd - run.next < std::size_t(TriangleSetup::kMaxPieces)) {
            run.next = bank.nextBlock.fetch_add(1, std::memory_order_relaxed) * kBlock;
            run.blockEnd = run.next + kBlock;
            if (run.blockEnd > bank.storeSize) {
                throw PlatformError("Render: the threaded device's store of " + std::to_string(bank.storeSize) +
                                    " screen triangles ran out");  // never: the room is the most
            }
            for (std::size_t k = run.next; k < run.next + kStoreAhead; ++k) __builtin_prefetch(&bank.store[k], 1);
        }
        const std::size_t first = run.next;
        // The store is written for the first time here: ask early for the run's records a few
        // triangles on, so that writing a piece and reading it back do not wait for memory.
        // Only within the run's block: the next block is another thread's.
        if (first + kStoreAhead < run.blockEnd) __builtin_prefetch(&bank.store[first + kStoreAhead], 1);
        // A copy of a triangle kept before in the run would be binned after it into the same
        // tiles, where it could not pass the depth test: set-up leaves it out.
        run.next +=
            std::size_t(setup.Add(triangle, number, &bank.store[first], run.statistics, &behind, times, &recent));
        for (std::size_t k = first; k < run.next; ++k) {
            const ScreenTriangle& made = bank.store[k];
            int firstTile = made.rowBegin / tileRows;
            int lastTile = (made.rowEnd - 1) / tileRows;
            // Set-up has left out those hidden in all their rows; one reaching several tiles may
            // still be hidden in some.
            const auto hiddenIn = [&](int tile) { return behind.Hides(made, tile * tileRows, (tile + 1) * tileRows); };
            while (firstTile < lastTile && hiddenIn(firstTile)) ++firstTile;
            while (lastTile > firstTile && hiddenIn(lastTile)) --lastTile;
            // Most triangles lie in one or two tiles and are set up where they are drawn:
            // setting one up twice costs less than keeping its edges. The edges of one that
            // reaches more are set up here, once, and stepped on.
            const bool keepEdges = lastTile - firstTile >= 2;
            bank.edgeSlot[k] = keepEdges ? std::uint32_t(run.edges.size()) : kNoEdges;
            if (keepEdges) run.edges.emplace_back(made);
            for (int tile = firstTile; tile <= lastTile; ++tile) {
                if (tile == firstTile || tile == lastTile || !hiddenIn(tile)) {
                    run.tiles[std::size_t(tile)].push_back(std::uint32_t(k));
                }
            }
        }
    });
}

void ThreadedRasterizer::ChunkDrawer::DrawTile(const Bank& bank, std::size_t runCount, int tile, int tileRows,
                                               bool clearDepth, int height, const SpanRenderer& renderer,
                                               const DepthBuffer& depth, const CoarseDepth& before,
                                               CoarseDepth* drawnTo) {
    const int rowBegin = tile * tileRows;
    const int rowEnd = std::min(height, rowBegin + tileRows);
    if (clearDepth) renderer.ClearDepth(rowBegin, rowEnd);
    DrawnTriangles& drawn = drawn_[std::size_t(tile)].triangles;
    drawn.Clear(tileLoad_[std::size_t(tile)]);
    std::int32_t minX = INT32_MAX;  // the corners' columns of what the tile draws, in subpixels
    std::int32_t maxX = INT32_MIN;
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
            minX = std::min({minX, triangle.x[0], triangle.x[1], triangle.x[2]});
            maxX = std::max({maxX, triangle.x[0], triangle.x[1], triangle.x[2]});
            const std::uint32_t slot = bank.edgeSlot[k];
            if (slot == kNoEdges) {
                renderer.Draw(triangle, rowBegin, rowEnd);
            } else {
                renderer.Draw(triangle, run.edges[slot], rowBegin, rowEnd);
            }
        }
    }
    // A pixel it drew has its centre within the corners' columns.
    const int columnBegin = minX <= maxX ? int(minX >> kSubpixelBits) : 0;
    const int columnEnd = minX <= maxX ? int(maxX >> kSubpixelBits) + 1 : 0;
    if (drawnTo) drawnTo->Update(before, depth, rowBegin, rowEnd, columnBegin, columnEnd);
}
