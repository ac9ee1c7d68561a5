#pragma once
// ThreadedRasterizer: the threaded device, the same pipeline as Rasterizer on a pool of
// threads. A frame's triangles are taken in parts of consecutive triangles. Each part's
// contiguous runs (of the input triangles, or of a source's, made in steps by the thread that
// sets them up) are set up in parallel, once: each screen triangle is binned into the screen
// tiles its rows reach, and one that reaches three tiles or more gets its edges ready for
// stepping. Then each tile (its depth cleared first, in the first part) is drawn by one
// thread, run by run, so every pixel sees the triangles in their input order; a triangle with
// kept edges is stepped on from them, one in one or two tiles is set up where it is drawn; a
// copy of one the tile has drawn in the part, in corners and depth, is passed over
// (DrawnTriangles), as it could not pass the depth test anywhere.
// Each tile keeps, after each part, the farthest depth drawn in each block of its rows
// (CoarseDepth, one copy per bank). A triangle set up for a part is binned only into the tiles
// where it is not wholly behind what the part two before left drawn there: depths only grow,
// so such a triangle could not pass the depth test, and a pile's hidden bodies cost their set-up
// alone.
// While one part's tiles are drawn the next part is set up, in the other of two banks: the
// threads that a part's busiest tiles leave idle set up the next, and a crowd's frame holds
// the records of two parts, not of the whole frame.
// Tiles are bands of whole rows, about four per worker: splitting rows as well cost more in
// partial spans than it gained in balance, and more bands keep more triangles' edges for no
// gain in speed; fewer leave a crowd in too few bands for the workers to share. The image is
// the reference device's bit for bit.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "render/raster/camera_triangle.h"
#include "render/raster/coarse_depth.h"
#include "render/raster/color_buffer.h"
#include "render/raster/depth_buffer.h"
#include "render/raster/drawn_triangles.h"
#include "render/raster/projection.h"
#include "render/raster/render_statistics.h"
#include "render/raster/screen_triangle.h"
#include "render/raster/thread_pool.h"
#include "render/raster/triangle_edges.h"
#include "render/raster/triangle_source.h"

class SpanRenderer;
class TriangleSetup;

class ThreadedRasterizer {
public:
    // The rows of a tile: a multiple of kTileRowStep, at most kMaxTileRows.
    static constexpr int kTileRowStep = 8;
    static constexpr int kMaxTileRows = 32;
    // A frame's triangles are set up and drawn in parts of at most this many: a crowd's frame
    // then holds the screen triangles of two parts, not of the whole frame.
    static constexpr std::size_t kPartTriangles = 16384;

    // Runs on pool, which must outlive it.
    explicit ThreadedRasterizer(ThreadPool& pool);

    int WorkerCount() const { return pool_.WorkerCount(); }

    // As Rasterizer::Draw.
    RenderStatistics Draw(TriangleBatches triangles, const Projection& projection, ColorBuffer& color,
                          DepthBuffer& depth, Dither dither);
    // The same with the triangles made by the source, each run's in steps as it is set up.
    RenderStatistics Draw(const TriangleSource& source, const Projection& projection, ColorBuffer& color,
                          DepthBuffer& depth, Dither dither);

private:
    // What one run keeps: for each tile the numbers of the run's records that reach it, in
    // order, and the edges of those that reach three tiles or more. Its records lie in the
    // rasterizer's store, in blocks it claims as it fills them. Each run on cache lines of its
    // own: threads fill them at once.
    struct alignas(64) Run {
        std::vector<TriangleEdges> edges;
        std::vector<std::vector<std::uint32_t>> tiles;
        RenderStatistics statistics;
        std::size_t next = 0;      // the next record of the block being filled
        std::size_t blockEnd = 0;  // its end; next == blockEnd: claim another
    };

    // The records of one part of a frame: its runs and the store their blocks lie in. Two
    // banks, so that one part is drawn while the next is set up.
    struct Bank {
        std::vector<Run> runs;
        // The part's screen triangles, all runs' blocks, and per record its entry in its run's
        // edges, or none. Allocated on the calling thread, and only grown: the workers never
        // allocate them, so a frame's records are never spread over the allocator's per-thread
        // arenas, and the store's pages become resident only as the records fill them.
        std::unique_ptr<ScreenTriangle[]> store;
        std::unique_ptr<std::uint32_t[]> edgeSlot;
        std::size_t storeSize = 0;             // a whole number of blocks
        std::atomic<std::size_t> nextBlock{0};  // the next block to claim

        // Makes the store hold at least records screen triangles.
        void Reserve(std::size_t records);
    };

    // Sets up and draws the total triangles part by part: feed(begin, end, run, add) hands the
    // triangles numbered [begin, end) to add(triangle, number) in order.
    template <typename Feed>
    RenderStatistics DrawRuns(std::size_t total, Feed feed, const Projection& projection, ColorBuffer& color,
                              DepthBuffer& depth, Dither dither);
    // Sets up the triangles [begin, end) into run and bank, binning them into tileCount tiles
    // of tileRows rows, each tile where behind does not hide them.
    template <typename Feed>
    void SetUpRun(Bank& bank, Run& run, std::size_t begin, std::size_t end, std::size_t tileCount, int tileRows,
                  const TriangleSetup& setup, const CoarseDepth& behind, Feed& feed);
    // Draws one tile of the part in bank, clearing its depth first in a frame's first part, then
    // takes its rows' coarse depth into drawnTo, from before (as the part before left it) and the
    // depth it drew.
    void DrawTile(const Bank& bank, std::size_t runCount, int tile, int tileRows, bool clearDepth, int height,
                  const SpanRenderer& renderer, const DepthBuffer& depth, const CoarseDepth& before,
                  CoarseDepth& drawnTo);
    // The size of the runs that total triangles are cut into.
    std::size_t RunSize(std::size_t total) const;

    // Records are stored kBlock at a time.
    static constexpr std::size_t kBlock = 64;

    // By tile, the part's triangles it has drawn, on cache lines of its own.
    struct alignas(64) TileDrawn {
        DrawnTriangles triangles;
    };

    ThreadPool& pool_;
    std::vector<std::size_t> batchStarts_;  // the rest reused from frame to frame
    Bank banks_[2];
    CoarseDepth coarse_[2];  // after part p, in coarse_[p % 2]
    std::vector<TileDrawn> drawn_;
};
