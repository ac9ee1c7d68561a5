#pragma once
// ThreadedRasterizer: the threaded device, the same pipeline as Rasterizer on a pool of threads,
// giving the reference device's image bit for bit. A frame is set up and drawn in chunks of
// consecutive triangles, at most kChunkTriangles of them kept (a source's copies left out do not
// count), each chunk's screen triangles binned into bands of
// rows that one thread each draws in input order. It owns the records of two chunks, reused from
// frame to frame: a crowd's frame holds those of two chunks, not of the whole frame. How the
// work is shared out is told in threaded_rasterizer.cpp.

#include <cstddef>
#include <memory>

#include "render/raster/camera_triangle.h"
#include "render/raster/color_buffer.h"
#include "render/raster/depth_buffer.h"
#include "render/raster/projection.h"
#include "render/raster/render_statistics.h"
#include "render/raster/thread_pool.h"
#include "render/raster/triangle_source.h"

class ThreadedRasterizer {
public:
    static constexpr std::size_t kChunkTriangles = 16384;

    // Which of the pool's workers draw a frame: all of them, or as many as its work keeps busy
    // (reckoned from its triangles and pixels: a light frame takes few, a crowd all).
    enum class Share { AllWorkers, SizedToWork };

    // Runs on pool, which must outlive it.
    explicit ThreadedRasterizer(ThreadPool& pool, Share share = Share::AllWorkers);
    ~ThreadedRasterizer();

    int WorkerCount() const { return pool_.WorkerCount(); }
    // The workers the last frame was drawn by (0 before the first).
    int LastFrameWorkers() const;

    // As Rasterizer::Draw; also throws PlatformError when a frame's screen triangles could not
    // be numbered in 32 bits.
    RenderStatistics Draw(TriangleBatches triangles, const Projection& projection, ColorBuffer& color,
                          DepthBuffer& depth, Dither dither);
    // The same with the triangles made by the source, each run's in steps as it is set up.
    RenderStatistics Draw(const TriangleSource& source, const Projection& projection, ColorBuffer& color,
                          DepthBuffer& depth, Dither dither);

private:
    class ChunkDrawer;  // the chunks' records and the tiles' work (threaded_rasterizer.cpp)

    ThreadPool& pool_;
    std::unique_ptr<ChunkDrawer> drawer_;
};
