// The render step of Tick through the whole scene path: frames, visuals, lights, viewport,
// device. Small images compared with committed references (tests/golden/scene).

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "render/platform_error.h"
#include "render/raster/color_buffer.h"
#include "render/raster/projection.h"
#include "render/raster/render_pipeline.h"
#include "render/scene/device.h"
#include "render/scene/mesh_builder.h"
#include "render/scene/mesh_geometry.h"
#include "render/scene/root.h"
#include "render/scene/viewport.h"
#include "tests/support/camera_scene.h"
#include "tests/support/golden_image.h"

namespace {

constexpr int kSize = 64;

// A frame under scene with a 6 x 2 bar facing -z, red on the left half, blue on the right.
FramePtr AddBarTo(Root& root, const FramePtr& scene) {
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

// A scene seen by a camera 10 units in front of the origin, looking at it along +z, drawn by
// the reference device into a 64 x 64 buffer.
struct SmallScene : CameraScene {
    explicit SmallScene(float ambient = 1.0f) : CameraScene(kSize, kSize) {
        camera->SetPosition(scene, 0, 0, -10);
        const auto level = std::uint32_t(ambient * 255.0f);
        scene->AddLight(root.CreateLight(0, 0xFF000000u | (level << 16) | (level << 8) | level));
    }

    FramePtr AddBar() { return AddBarTo(root, scene); }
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

// A large mesh is gathered by its hierarchy boxes: the leaves outside the view are skipped, and
// the picture is the one its whole triangle list gives when handed to the rasterizer as it is.
TEST(SceneRender, ALargeMeshOutsideTheViewIsSkippedWithoutChangingThePicture) {
    struct Case {
        const char* what;
        glm::vec3 camera;  // looking along +z at the wall of cells at z = 5
    };
    const Case cases[] = {{"the middle of the wall", {0, 0, -10}},
                          {"near a corner", {33, -35, -10}},
                          {"a corner seen from close by", {39, 39, 3}}};
    constexpr int kCells = 20;  // 20 x 20 cells of 4 x 4 units: 800 triangles
    for (const Case& c : cases) {
        SmallScene small;
        auto frame = small.root.CreateFrame(small.scene);
        auto mesh = small.root.CreateMeshBuilder();
        for (int j = 0; j < kCells; ++j) {
            for (int i = 0; i < kCells; ++i) {
                const float x0 = -40.0f + 4.0f * i, y0 = -40.0f + 4.0f * j;
                auto face = small.root.CreateFace();
                face->AddVertex(x0, y0 + 4, 5);
                face->AddVertex(x0 + 4, y0 + 4, 5);
                face->AddVertex(x0 + 4, y0, 5);
                face->AddVertex(x0, y0, 5);
                face->SetColorRGB(float(i) / kCells, float(j) / kCells, float((i + j) % 3) / 2.0f);
                mesh->AddFace(face);
            }
        }
        frame->AddVisual(mesh);
        small.camera->SetPosition(small.scene, c.camera.x, c.camera.y, c.camera.z);
        small.root.Tick(1.0f);

        // The plain way: every triangle, moved into the camera's coordinates by hand (the camera
        // is not turned, so that is a shift).
        const MeshGeometry& geometry = mesh->Geometry();
        std::vector<CameraTriangle> all;
        for (const MeshTriangle& source : geometry.triangles) {
            CameraTriangle triangle;
            for (int k = 0; k < 3; ++k) triangle.corner[k] = {source.corner[k] - c.camera, source.uv[k]};
            triangle.color = geometry.faceColors[source.face];
            all.push_back(triangle);
        }
        ColorBuffer plain(kSize, kSize);
        RenderPipeline pipeline(RasterDevice::Reference);
        pipeline.Render(all, Projection::ForViewport(0, 0, kSize, kSize), plain, small.device->GetDither());

        EXPECT_EQ(small.pixels->Pixels(), plain.Pixels()) << c.what;
        EXPECT_NE(plain.Pixels(), ColorBuffer(kSize, kSize).Pixels()) << c.what << ": nothing in view";
        EXPECT_LT(small.viewport->LastStatistics().trianglesIn, 800 / 4) << c.what;
    }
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

// Drawn without a Tick (a paused game), the scene is drawn as it stands: nothing turns.
TEST(SceneRender, DrawRendersTheSceneWithoutTurningAFrame) {
    SmallScene small;
    auto bar = small.AddBar();
    bar->SetRotation(bar, 0, 0, 1, 0.4f);
    small.root.Tick(1.0f);
    const std::vector<Rgb565> afterTick = small.pixels->Pixels();
    for (int i = 0; i < 3; ++i) {
        for (auto& pixel : small.pixels->Pixels()) pixel = 0;
        small.root.Draw();
        EXPECT_EQ(small.pixels->Pixels(), afterTick) << "draw " << i;
    }
}

// The bar turned by two Ticks, on a 64 x 64 viewport drawn at render scale 2: the same field of
// view on 128 x 128 pixels, the same on both devices, and the committed reference image.
TEST(SceneRender, AtRenderScaleTwoBothDevicesDrawTheSameSharperPicture) {
    std::vector<Rgb565> first;
    for (const auto& [kind, workers] : {std::pair{RasterDevice::Reference, 1}, std::pair{RasterDevice::Threaded, 3}}) {
        Root root;
        FramePtr scene = root.CreateFrame(nullptr);
        FramePtr camera = root.CreateFrame(scene);
        camera->SetPosition(scene, 0, 0, -10);
        scene->AddLight(root.CreateLight(0, 0xFFFFFFFFu));
        auto pixels = std::make_shared<ColorBuffer>(2 * kSize, 2 * kSize);
        auto device = Device::AtScale(kind, *pixels, pixels, 2, workers);
        EXPECT_THROW(root.CreateViewport(device, camera, 0, 0, kSize, kSize + 1), PlatformError);
        auto viewport = root.CreateViewport(device, camera, 0, 0, kSize, kSize);
        EXPECT_EQ(viewport->GetHeight(), kSize);
        auto bar = AddBarTo(root, scene);
        bar->SetRotation(bar, 0, 0, 1, 0.4f);
        root.Tick(1.0f);
        root.Tick(1.0f);
        EXPECT_TRUE(GoldenImage::Matches("scene/frame_rotated_by_tick_at_scale_2", *pixels, 0, 0));
        if (first.empty()) {
            first = pixels->Pixels();
        } else {
            EXPECT_EQ(pixels->Pixels(), first) << "the threaded device";
        }
    }
}

TEST(SceneRender, AViewportOffTheSurfaceIsRefused) {
    SmallScene small;
    EXPECT_THROW(small.root.CreateViewport(small.device, small.camera, 10, 0, kSize, kSize), PlatformError);
    EXPECT_THROW(small.viewport->SetBack(0.5f), PlatformError);
}

}  // namespace
