/*
 * Picks a rasterizer once, at construction, and passes every render to it along with the one depth
 * buffer. Whether threaded_ is set is the switch that the renders and LastFrameWorkers() test, so
 * it has to stay in step with device_.
 */
#include "render/raster/render_pipeline.h"

#include <string>

#include "render/platform_error.h"
#include "render/raster/usable_cores.h"

RenderPipeline::RenderPipeline(RasterDevice device)
    : RenderPipeline(device, device == RasterDevice::Threaded ? UsableCoreCount() : 1,
                     ThreadedRasterizer::Share::SizedToWork) {}

RenderPipeline::RenderPipeline(RasterDevice device, int workerCount, ThreadedRasterizer::Share share)
    : device_(device) {
    // Checked before the pool is made, so a bad count starts no thread. The reference device with
    // 4 workers throws, as does either device with 0.
    if (workerCount < 1 || (device == RasterDevice::Reference && workerCount != 1)) {
        throw PlatformError(
            "RenderPipeline: worker count " + std::to_string(workerCount) +
            (device == RasterDevice::Reference ? " for the one-thread reference device" : " must be at least 1"));
    }
    // The pool must exist first, as the threaded rasterizer is built on it.
    pool_ = std::make_unique<ThreadPool>(workerCount);
    if (device == RasterDevice::Threaded) {
        threaded_ = std::make_unique<ThreadedRasterizer>(*pool_, share);
    }
}

int RenderPipeline::LastFrameWorkers() const { return threaded_ ? threaded_->LastFrameWorkers() : 1; }

RenderStatistics RenderPipeline::Render(std::span<const CameraTriangle> triangles, const Projection& projection,
                                        ColorBuffer& color, Dither dither) {
    // The batch points at the parameter itself, which lives until this call returns.
    return Render(TriangleBatches(&triangles, 1), projection, color, dither);
}

RenderStatistics RenderPipeline::Render(TriangleBatches triangles, const Projection& projection, ColorBuffer& color,
                                        Dither dither) {
    return threaded_ ? threaded_->Draw(triangles, projection, color, depth_, dither)
                     : reference_.Draw(triangles, projection, color, depth_, dither);
}

RenderStatistics RenderPipeline::Render(const TriangleSource& source, const Projection& projection, ColorBuffer& color,
                                        Dither dither) {
    return threaded_ ? threaded_->Draw(source, projection, color, depth_, dither)
                     : reference_.Draw(source, projection, color, depth_, dither);
}
