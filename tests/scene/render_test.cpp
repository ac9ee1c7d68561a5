// The render step of Tick through the whole scene path: frames, visuals, lights, viewport,
// device. Small images compared with committed references (tests/golden/scene).

#include <gtest/gtest.h>

#include <memory>

#include "render/platform_error.h"
#include "render/raster/color_buffer.h"
#include "render/scene/device.h"
#include "render/scene/root.h"
#include "render/scene/viewport.h"
#include "tests/support/golden_image.h"

namespace {

constexpr int kSize = 64;

// A scene seen by a camera 10 units in front of the origin, looking at it along +z, drawn by
// the reference device into a 64 x 64 buffer.
struct SmallScene {
    Root root;
    std::shared_ptr<ColorBuffer> pixels = std::make_shared<ColorBuffer>(kSize, kSize);
    FramePtr scene = root.CreateFrame(nullptr);
    FramePtr camera = root.CreateFrame(scene);
    std::shared_ptr<Device> device = std::make_shared<Device>(RasterDevice::Reference, *pixels, pixels);
    std::shared_ptr<Viewport> viewport = root.CreateViewport(device, camera, 0, 0, kSize, kSize);

    explicit SmallScene(float ambient = 1.0f) {
        camera->SetPosition(scene, 0, 0, -10);
        const auto level = std::uint32_t(ambient * 255.0f);
        scene->AddLight(root.CreateLight(0, 0xFF000000u | (level << 16) | (level << 8) | level));
    }

    // A frame with a 6 x 2 bar facing the camera, red on the left half, blue on the right.
    FramePtr AddBar() {
        auto frame = root.CreateFrame(scene);
        auto mesh = root.CreateMeshBuilder();
        const float halves[2][2] = {{-3, 0}, {0, 3}};
        for (int i = 0; i < 2; ++i) {
            auto face = root.CreateFace();
            face->AddVertex(halves[i][0], 1, 0);
            face->AddVertex(halves[i][1], 1, 0);
            face->AddVertex(halves[i][1], -1, 0);
            face->AddVertex(halves[i][0], -1, 0);
            face->SetColorRGB(i == 0 ? 1.0f : 0.0f, 0.0f, i == 0 ? 0.0f : 1.0f);
            mesh->AddFace(face);
        }
        frame->AddVisual(mesh);
        return frame;
    }
};

TEST(SceneRender, AFrameRotatedByTickIsDrawnTurned) {
    SmallScene small;
    auto bar = small.AddBar();
    bar->SetRotation(bar, 0, 0, 1, 0.4f);  // about its own z axis, 0.4 radians per Tick
    small.root.Tick(1.0f);
    small.root.Tick(1.0f);
    EXPECT_TRUE(GoldenImage::Matches("scene/frame_rotated_by_tick", *small.pixels));
}

// A minimised window: Tick goes on turning the frames but leaves the surface as it was; drawn
// again, the picture shows every turn made meanwhile.
TEST(SceneRender, WithDrawingOffTickTurnsTheFramesButDrawsNothing) {
    SmallScene small;
    auto bar = small.AddBar();
    bar->SetRotation(bar, 0, 0, 1, 0.4f);
    small.root.SetDrawing(false);
    small.root.Tick(1.0f);
    EXPECT_EQ(small.pixels->Pixels(), ColorBuffer(kSize, kSize).Pixels()) << "drawn while drawing was off";
    small.root.SetDrawing(true);
    small.root.Tick(1.0f);
    SmallScene once;  // the same turn in one drawn Tick
    auto turnedOnce = once.AddBar();
    turnedOnce->SetRotation(turnedOnce, 0, 0, 1, 0.8f);
    once.root.Tick(1.0f);
    EXPECT_EQ(small.pixels->Pixels(), once.pixels->Pixels());
    EXPECT_NE(small.pixels->Pixels(), ColorBuffer(kSize, kSize).Pixels());
}

TEST(SceneRender, TheColourIsLeftWhereNoFaceIsAndTheDepthIsClearedEachRender) {
    SmallScene small;
    auto bar = small.AddBar();
    for (auto& pixel : small.pixels->Pixels()) pixel = PackRgb565(0, 255, 0);  // what the loop cleared to
    small.root.Tick(1.0f);
    EXPECT_EQ(small.pixels->At(1, 1), PackRgb565(0, 255, 0));  // the sky keeps its colour
    EXPECT_EQ(small.pixels->At(kSize / 2 - 8, kSize / 2), PackRgb565(255, 0, 0));
    // Moved away, the bar is drawn again in the next render: last frame's depth is forgotten.
    bar->SetPosition(small.scene, 0, 0, 20);
    for (auto& pixel : small.pixels->Pixels()) pixel = 0;
    small.root.Tick(1.0f);
    EXPECT_EQ(small.pixels->At(kSize / 2 - 3, kSize / 2), PackRgb565(255, 0, 0));
}

TEST(SceneRender, TheAmbientLightScalesTheFaceColour) {
    SmallScene dim(0.5f);
    dim.AddBar();
    dim.root.Tick(1.0f);
    const Rgb565 red = dim.pixels->At(kSize / 2 - 8, kSize / 2);
    const unsigned red5 = red >> 11;
    EXPECT_GE(red5, 14u);  // half of 31, give or take the dither
    EXPECT_LE(red5, 16u);
    EXPECT_EQ(red & 0x7FF, 0u);
}

TEST(SceneRender, AViewportOffTheSurfaceIsRefused) {
    SmallScene small;
    EXPECT_THROW(small.root.CreateViewport(small.device, small.camera, 10, 0, kSize, kSize), PlatformError);
    EXPECT_THROW(small.viewport->SetBack(0.5f), PlatformError);
}

}  // namespace
