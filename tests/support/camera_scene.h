#pragma once
// CameraScene: a root, a scene frame with a camera frame under it, and a viewport of the
// reference device drawing what the camera sees into a width x height buffer of its own. Tests
// place the camera, add lights and visuals, and render through the viewport.

#include <memory>

#include "render/raster/color_buffer.h"
#include "render/scene/device.h"
#include "render/scene/frame.h"
#include "render/scene/root.h"
#include "render/scene/viewport.h"

struct CameraScene {
    CameraScene(int width, int height)
        : pixels(std::make_shared<ColorBuffer>(width, height)),
          device(std::make_shared<Device>(RasterDevice::Reference, *pixels, pixels)),
          viewport(root.CreateViewport(device, camera, 0, 0, width, height)) {}

    Root root;
    FramePtr scene = root.CreateFrame(nullptr);
    FramePtr camera = root.CreateFrame(scene);
    std::shared_ptr<ColorBuffer> pixels;
    std::shared_ptr<Device> device;
    std::shared_ptr<Viewport> viewport;
};
