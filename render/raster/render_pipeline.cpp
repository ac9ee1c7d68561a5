#include "render/raster/render_pipeline.h"

#include <string>
#include <thread>

#include "render/platform_error.h"

namespace {

int CoreCount() {
    const unsigned cores = std::thread::hardware_concurrency();
    return cores == 0 ? 1 : int(cores);
}

}  // namespace

RenderPipeline::RenderPipeline(RasterDevice device) : RenderPipeline(device, device == RasterDevice::Threaded ? CoreCount() : 1) {}

RenderPipeline::RenderPipeline(RasterDevice device, int workerCount) : device_(device) {
    if (workerCount < 1 || (device == RasterDevice::Reference && workerCount != 1)) {
        throw PlatformError("RenderPipeline: worker count " + std::to_string(workerCount) +
                            (device == RasterDevice::Reference ? " for the one-thread reference device"
                                                               : " must be at least 1"));
    }
    if (device == RasterDevice::Threaded) {
        threaded_ = std::make_unique<ThreadedRasterizer>(workerCount);
    }
}

RenderStatistics RenderPipeline::Render(std::span<const CameraTriangle> triangles, const Projection& projection,
                                        ColorBuffer& color, Dither dither) {
    statistics_ = threaded_ ? threaded_->Draw(triangles, projection, color, depth_, dither)
                            : reference_.Draw(triangles, projection, color, depth_, dither);
    return statistics_;
}
