#pragma once
// Viewport: a rectangle of a device's surface that shows the scene through a camera frame (the
// scene is the tree the camera frame belongs to). The rectangle is given in display pixels and
// drawn on the device's render scale times as many pixels each way, with the same field of view:
// the same picture, sharper. Each render gathers every visual that may lie in the view, lights it
// with the scene's ambient lights, moves its triangles into the camera's coordinates and hands
// them to the device's rasterizer. Front plane 1, back plane SetBack, both distances from the
// camera in scene units; the field of view is the rasterizer's (half the width is 0.5 units wide
// at distance 1). The image is that of one walk of the scene with every triangle moved one by
// one; how the gather shares the work is told in viewport.cpp.

#include <memory>

#include "render/raster/render_statistics.h"
#include "render/scene/device.h"
#include "render/scene/frame.h"

class Viewport {
public:
    // The rectangle (display pixels) must lie on the device's surface; throws PlatformError otherwise.
    Viewport(DevicePtr device, FramePtr camera, int left, int top, int width, int height);
    ~Viewport();

    // Nothing farther than distance from the camera is drawn. Throws PlatformError unless
    // distance is larger than the front plane.
    void SetBack(float distance);
    // The height in display pixels.
    int GetHeight() const { return height_ / device_->Scale(); }

    // Draws the scene into the device's surface: the depth is cleared, the colour is not. Throws
    // PlatformError as the device's rasterizer does for a bad triangle. The statistics count the
    // faces skipped as turned away among the culled ones.
    void Render();
    const RenderStatistics& LastStatistics() const { return statistics_; }

private:
    class Gather;  // the scene's visuals in view, and the device's triangle source (viewport.cpp)

    DevicePtr device_;
    FramePtr camera_;
    int left_ = 0, top_ = 0, width_ = 0, height_ = 0;  // in the target's pixels
    float back_ = 3000.0f;
    std::unique_ptr<Gather> gather_;  // reused from render to render
    RenderStatistics statistics_;
};

using ViewportPtr = std::shared_ptr<Viewport>;
