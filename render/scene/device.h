#pragma once
// Device: a 3D device that draws into one surface's pixels with the software rasterizer, on
// one thread (the reference device) or on every core the process may use (the threaded device);
// both give the same image. It owns the pipeline (with it the depth buffer and the threads) and
// its one rendering option: dithering when colours are quantised to RGB565, on (1) or off (0).
// A device made from a surface has its render scale: a viewport's rectangle is given in the
// surface's display pixels and drawn on scale times as many pixels each way.

#include <memory>

#include "render/raster/color_buffer.h"
#include "render/raster/raster_device.h"
#include "render/raster/render_pipeline.h"

class Device {
public:
    // target must stay alive as long as the device: owner keeps what holds it alive.
    Device(RasterDevice kind, ColorBuffer& target, std::shared_ptr<void> owner);
    // The same with a pipeline of workerCount workers (see RenderPipeline), for tests and
    // benchmarks.
    Device(RasterDevice kind, ColorBuffer& target, std::shared_ptr<void> owner, int workerCount);
    // A device drawing at a render scale of scale >= 1 target pixels per display pixel (else
    // PlatformError), with workerCount workers (0: as the plain constructor chooses).
    static std::shared_ptr<Device> AtScale(RasterDevice kind, ColorBuffer& target, std::shared_ptr<void> owner,
                                           int scale, int workerCount = 0);

    RasterDevice Kind() const { return kind_; }
    // The one rendering option: 1 dithers colours when they are packed into RGB565, 0 does not.
    void SetDither(int enabled) { dither_ = enabled != 0 ? Dither::On : Dither::Off; }
    Dither GetDither() const { return dither_; }
    ColorBuffer& Target() { return target_; }
    // Target pixels per display pixel, each way.
    int Scale() const { return scale_; }
    RenderPipeline& Pipeline() { return pipeline_; }

private:
    RasterDevice kind_;
    ColorBuffer& target_;
    std::shared_ptr<void> owner_;
    RenderPipeline pipeline_;
    Dither dither_ = Dither::Off;
    int scale_ = 1;
};

using DevicePtr = std::shared_ptr<Device>;
