#pragma once
// ThreadedRasterizer: the threaded device, the same pipeline as Rasterizer on a persistent pool
// of threads. Setup runs on contiguous runs of triangles in parallel, each run sorting its
// screen triangles into bands of whole rows; then each band (its depth rows cleared first) is
// drawn by one thread, run by run, so every pixel sees the triangles in their input order. The
// image is the reference device's bit for bit.

#include <cstdint>
#include <span>
#include <vector>

#include "render/raster/camera_triangle.h"
#include "render/raster/color_buffer.h"
#include "render/raster/depth_buffer.h"
#include "render/raster/projection.h"
#include "render/raster/render_statistics.h"
#include "render/raster/screen_triangle.h"
#include "render/raster/thread_pool.h"

class ThreadedRasterizer {
public:
    static constexpr int kBandRows = 8;

    // workerCount >= 1 threads, the calling thread among them (PlatformError otherwise).
    explicit ThreadedRasterizer(int workerCount);

    int WorkerCount() const { return pool_.WorkerCount(); }

    // As Rasterizer::Draw.
    RenderStatistics Draw(std::span<const CameraTriangle> triangles, const Projection& projection, ColorBuffer& color,
                          DepthBuffer& depth, Dither dither);

private:
    // The screen triangles of one contiguous run of input triangles, and for each band the
    // indices of those that reach it, in order.
    struct Run {
        std::vector<ScreenTriangle> triangles;
        std::vector<std::vector<std::uint32_t>> bands;
        RenderStatistics statistics;
    };

    ThreadPool pool_;
    std::vector<Run> runs_;  // reused from frame to frame
};
