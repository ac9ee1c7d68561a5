#pragma once
// RenderPipeline: renders camera-space triangles into one viewport of a colour buffer with the
// device chosen at construction. It owns the depth buffer (the viewport's size, cleared at
// every render) and the pool of threads the device runs on (one worker, the calling thread,
// for the reference device), which the scene may borrow to prepare the triangles. The colour
// buffer is never cleared here: pixels no triangle covers keep what they had.

#include <memory>
#include <span>

#include "render/raster/camera_triangle.h"
#include "render/raster/color_buffer.h"
#include "render/raster/depth_buffer.h"
#include "render/raster/projection.h"
#include "render/raster/raster_device.h"
#include "render/raster/rasterizer.h"
#include "render/raster/render_statistics.h"
#include "render/raster/thread_pool.h"
#include "render/raster/threaded_rasterizer.h"
#include "render/raster/triangle_source.h"

class RenderPipeline {
public:
    // The threaded device has one worker per core the process may use (UsableCoreCount()), and
    // draws each frame on as many of them as its work keeps busy.
    explicit RenderPipeline(RasterDevice device);
    // The threaded device with workerCount >= 1 workers, for tests and benchmarks, drawing every
    // frame on all of them unless share says otherwise. Throws PlatformError for a count below
    // 1, or for a reference device with more than one.
    RenderPipeline(RasterDevice device, int workerCount,
                   ThreadedRasterizer::Share share = ThreadedRasterizer::Share::AllWorkers);

    RasterDevice Device() const { return device_; }
    int WorkerCount() const { return pool_->WorkerCount(); }
    // The workers the last frame was drawn by: always 1 on the reference device; on the threaded
    // device 0 before the first.
    int LastFrameWorkers() const;
    // The device's threads, free to use between renders.
    ThreadPool& Workers() { return *pool_; }

    // Draws the triangles, in order, into the projection's viewport of color. Throws
    // PlatformError naming the value for a bad projection or triangle, before any pixel is
    // written.
    RenderStatistics Render(std::span<const CameraTriangle> triangles, const Projection& projection, ColorBuffer& color,
                            Dither dither);
    // The same for triangles handed over in several lists.
    RenderStatistics Render(TriangleBatches triangles, const Projection& projection, ColorBuffer& color, Dither dither);
    // The same for the triangles a source makes, in steps, as they are set up: the source's
    // Make runs on the device's threads.
    RenderStatistics Render(const TriangleSource& source, const Projection& projection, ColorBuffer& color,
                            Dither dither);

private:
    RasterDevice device_;
    std::unique_ptr<ThreadPool> pool_;
    Rasterizer reference_;
    std::unique_ptr<ThreadedRasterizer> threaded_;
    DepthBuffer depth_;
};
