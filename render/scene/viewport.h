#pragma once
// Viewport: a rectangle of a device's surface that shows the scene through a camera frame.
// Each render gathers every visual of the camera's scene (the tree the camera frame belongs
// to) that may lie in the view (of a large mesh, the parts whose hierarchy boxes may), lights
// it with the scene's ambient lights, moves its triangles into the camera's coordinates and
// hands them to the device's rasterizer. Front plane 1, back plane SetBack;
// the field of view is the rasterizer's (half the width is 0.5 units wide at distance 1).

#include <cstdint>
#include <memory>
#include <vector>

#include "render/raster/camera_triangle.h"
#include "render/raster/render_statistics.h"
#include "render/scene/device.h"
#include "render/scene/frame.h"

class Viewport {
public:
    // The rectangle must lie on the device's surface; throws PlatformError otherwise.
    Viewport(DevicePtr device, FramePtr camera, int left, int top, int width, int height);

    // Nothing farther than distance from the camera is drawn. Throws PlatformError unless
    // distance is larger than the front plane.
    void SetBack(float distance);
    float GetBack() const { return back_; }
    const FramePtr& GetCamera() const { return camera_; }
    int GetWidth() const { return width_; }
    int GetHeight() const { return height_; }

    // Draws the scene into the device's surface: the depth is cleared, the colour is not.
    void Render();
    const RenderStatistics& LastStatistics() const { return statistics_; }

private:
    void Gather(const Frame& frame, const glm::mat4& view);
    bool MayBeSeen(const Box& cameraBox) const;

    DevicePtr device_;
    FramePtr camera_;
    int left_, top_, width_, height_;
    float back_ = 3000.0f;
    std::vector<CameraTriangle> triangles_;
    std::vector<std::uint32_t> seen_;  // a large mesh's triangles that may be in the view
    float halfWidth_ = 0.5f, halfHeight_ = 0.375f;  // the view's sides: |x| <= halfWidth z, ...
    glm::vec3 ambient_{0.0f};
    RenderStatistics statistics_;
};

using ViewportPtr = std::shared_ptr<Viewport>;
