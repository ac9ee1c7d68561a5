#pragma once
// ThreadedRasterizer: the threaded device, the same pipeline as Rasterizer on a pool of
// threads. First, contiguous runs of the input triangles (or of a source's, made in steps by
// the thread that sets them up) are set up in parallel, once per frame: each screen triangle
// is binned into the screen tiles its rows reach, and one that reaches three tiles or more
// gets its edges ready for stepping. Then each tile (its depth cleared first) is drawn by one
// thread, run by run, so every pixel sees the triangles in their input order; a triangle with
// kept edges is stepped on from them, one in one or two tiles is set up where it is drawn.
// Tiles are bands of whole rows, about four per worker: splitting rows as well cost more in
// partial spans than it gained in balance, and more bands keep more triangles' edges (in a
// crowd the largest per-frame buffer after the screen triangles) for no gain in speed; fewer
// leave a crowd in too few bands for the workers to share. The image is the reference
// device's bit for bit.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "render/raster/camera_triangle.h"
#include "render/raster/color_buffer.h"
#include "render/raster/depth_buffer.h"
#include "render/raster/projection.h"
#include "render/raster/render_statistics.h"
#include "render/raster/screen_triangle.h"
#include "render/raster/thread_pool.h"
#include "render/raster/triangle_edges.h"
#include "render/raster/triangle_source.h"

class ThreadedRasterizer {
public:
    // The rows of a tile: a multiple of kTileRowStep, at most kMaxTileRows.
    static constexpr int kTileRowStep = 8;
    static constexpr int kMaxTileRows = 32;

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
    // A contiguous run of the input and the number of its first triangle.
    struct Input {
        std::span<const CameraTriangle> triangles;
        std::size_t firstIndex;
    };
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
        std::vector<ScreenTriangle> pieces;  // one triangle's screen triangles
        std::vector<CameraTriangle> made;    // a step of a source's triangles, and their numbers
        std::vector<std::size_t> numbers;
    };

    // Sets up runCount runs of total triangles, run r's triangles handed by feed(r, run, add) to add(triangle,
    // number) in order, then draws every tile.
    template <typename Feed>
    RenderStatistics DrawRuns(std::size_t runCount, std::size_t total, Feed feed, const Projection& projection, ColorBuffer& color,
                              DepthBuffer& depth, Dither dither);
    // The size of the runs that total triangles are cut into.
    std::size_t RunSize(std::size_t total) const;
    // Makes the store hold at least records screen triangles, on the calling thread.
    void Reserve(std::size_t records);

    // Records are stored kBlock at a time.
    static constexpr std::size_t kBlock = 64;

    ThreadPool& pool_;
    std::vector<Input> inputs_;  // the rest reused from frame to frame
    std::vector<Run> runs_;
    // The frame's screen triangles, all runs' blocks, and per record its entry in its run's
    // edges, or none. Allocated here, on the calling thread, and only grown: the workers never
    // allocate them, so a frame's records are never spread over the allocator's per-thread
    // arenas, and the store's pages become resident only as the records fill them.
    std::unique_ptr<ScreenTriangle[]> store_;
    std::unique_ptr<std::uint32_t[]> edgeSlot_;
    std::size_t storeSize_ = 0;             // a whole number of blocks
    std::atomic<std::size_t> nextBlock_{0};  // the next block to claim
};
