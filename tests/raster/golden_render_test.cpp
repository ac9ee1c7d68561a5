// Tiny renders compared with committed reference images, one named fault each. Where the right
// answer can also be worked out by hand, the test checks that too, so a golden image that was
// regenerated from a broken rasterizer does not hide the fault.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "render/raster/render_pipeline.h"
#include "tests/raster/scene_helpers.h"
#include "tests/support/golden_image.h"

namespace {

using raster_test::AddQuad;
using raster_test::Render;
using raster_test::Triangle;

constexpr int kSize = 64;
constexpr Rgb565 kBackground = 0x0821;  // a dark grey the scenes never draw
constexpr std::uint32_t kLight = 0xE0E0E0;
constexpr std::uint32_t kDark = 0x203080;

Projection View() { return Projection::ForViewport(0, 0, kSize, kSize); }

// Near the camera one checker cell is 2 units: the floor y = -1 from z = 2 to z = 40,
// u = (x + 20) / 4, v = (40 - z) / 4, texture 8 x 8 of 2 x 2 cells.
std::vector<CameraTriangle> CheckerFloor(const TextureImage& texture, float nearZ) {
    std::vector<CameraTriangle> triangles;
    const float farZ = 40.0f;
    AddQuad(triangles, {-20, -1, farZ}, {20, -1, farZ}, {20, -1, nearZ}, {-20, -1, nearZ}, {1, 1, 1}, &texture, {0, 0},
            {10, 0}, {10, (farZ - nearZ) / 4}, {0, (farZ - nearZ) / 4});
    return triangles;
}

TEST(GoldenRenderTest, PerspectiveCorrectCheckerboardOnARecedingFloor) {
    const TextureImage texture = raster_test::Checkerboard(8, 2, kLight, kDark);
    const ColorBuffer image = Render(CheckerFloor(texture, 2.0f), View(), Dither::Off, kBackground);
    EXPECT_TRUE(GoldenImage::Matches("raster/perspective_floor_checkerboard", image));

    // Where a cell is at least two pixels tall (z < 8), each pixel must show the cell that lies
    // under its centre on the floor; an affine mapping gets most of these rows wrong.
    int checked = 0;
    for (int row = 40; row < kSize; ++row) {
        const double z = 64.0 / (row + 0.5 - 32.0);
        for (int column = 0; column < kSize; ++column) {
            const double x = (column + 0.5 - 32.0) / 64.0 * z;
            const double cellU = 2.0 * (x + 20.0) / 4.0;
            const double cellV = 2.0 * (40.0 - z) / 4.0;
            const auto nearBoundary = [](double value) { return std::abs(value - std::round(value)) < 0.02; };
            if (nearBoundary(cellU) || nearBoundary(cellV)) {
                continue;
            }
            const bool light = (int(std::floor(cellU)) + int(std::floor(cellV))) % 2 == 0;
            const Rgb565 expected = light ? PackRgb565(0xE0, 0xE0, 0xE0) : PackRgb565(0x20, 0x30, 0x80);
            ASSERT_EQ(image.At(column, row), expected) << "pixel (" << column << ", " << row << ")";
            ++checked;
        }
    }
    EXPECT_GT(checked, 1000);
}

TEST(GoldenRenderTest, NearerFaceWinsWhateverTheDrawingOrder) {
    std::vector<CameraTriangle> scene;
    AddQuad(scene, {-1.5f, 1, 5}, {0.5f, 1, 5}, {0.5f, -1, 5}, {-1.5f, -1, 5}, {1, 0.1f, 0.1f});  // red, z 5
    AddQuad(scene, {-0.5f, 0.5f, 8}, {2.5f, 0.5f, 8}, {2.5f, -1.5f, 8}, {-0.5f, -1.5f, 8},
            {0.1f, 0.2f, 1});  // blue, z 8
    // Green, tilted: z runs from 3 on the left to 9 on the right, piercing the red face.
    AddQuad(scene, {-1.2f, 0.2f, 3}, {2.0f, 0.2f, 9}, {2.0f, -0.6f, 9}, {-1.2f, -0.6f, 3}, {0.1f, 0.9f, 0.2f});
    const ColorBuffer forward = Render(scene, View(), Dither::Off, kBackground);
    const std::vector<CameraTriangle> reversed(scene.rbegin(), scene.rend());
    const ColorBuffer backward = Render(reversed, View(), Dither::Off, kBackground);
    EXPECT_EQ(forward.Pixels(), backward.Pixels());
    EXPECT_TRUE(GoldenImage::Matches("raster/depth_order_nearer_wins", forward));
    // Pixel (33, 35) is covered by red (z 5), green (z 5.5) and blue (z 8): red wins.
    EXPECT_EQ(forward.At(33, 35), PackRgb565(255, 26, 26));
}

TEST(GoldenRenderTest, BackFacesAreCulled) {
    std::vector<CameraTriangle> scene;
    const glm::vec3 a{-2.5f, 1.5f, 6}, b{-0.3f, 1.5f, 6}, c{-0.3f, -1.5f, 6};
    ASSERT_TRUE(raster_test::FrontFacing(a, b, c));
    scene.push_back(Triangle(a, b, c, {0.2f, 1, 0.3f}));  // green, front-facing
    // The same corners in the other order, nearer: it would hide the green one if drawn.
    scene.push_back(Triangle({-2, 1, 4}, {-0.2f, -1, 4}, {-0.2f, 1, 4}, {1, 0, 1}));
    // A back face on its own on the right.
    scene.push_back(Triangle({0.5f, 1, 5}, {2, -1, 5}, {2, 1, 5}, {1, 0, 1}));
    RenderPipeline pipeline(RasterDevice::Reference);
    ColorBuffer image = raster_test::Filled(kSize, kSize, kBackground);
    const RenderStatistics statistics = pipeline.Render(scene, View(), image, Dither::Off);
    EXPECT_EQ(statistics.culled, 2);
    EXPECT_EQ(statistics.drawn, 1);
    EXPECT_TRUE(GoldenImage::Matches("raster/back_face_culled", image));
    for (const Rgb565 pixel : image.Pixels()) {
        ASSERT_NE(pixel, PackRgb565(255, 0, 255)) << "a back face was drawn";
    }
}

TEST(GoldenRenderTest, FaceCrossingTheNearPlaneIsClippedWithoutArtefacts) {
    const TextureImage texture = raster_test::Checkerboard(8, 2, kLight, kDark);
    // The floor starts 10 units behind the camera.
    const std::vector<CameraTriangle> floor = CheckerFloor(texture, -10.0f);
    RenderPipeline pipeline(RasterDevice::Reference);
    ColorBuffer floorOnly = raster_test::Filled(kSize, kSize, kBackground);
    const RenderStatistics statistics = pipeline.Render(floor, View(), floorOnly, Dither::Off);
    EXPECT_EQ(statistics.clipped, 2);
    // Below the far edge (z = 40 lies on row 33.6) every pixel is floor; above it none is.
    for (int row = 0; row < kSize; ++row) {
        for (int column = 0; column < kSize; ++column) {
            const bool floorHere = row + 0.5 > 32.0 + 64.0 / 40.0;
            ASSERT_EQ(floorOnly.At(column, row) != kBackground, floorHere) << "pixel (" << column << ", " << row << ")";
        }
    }

    std::vector<CameraTriangle> scene = floor;
    // A wall on the left, x = -3, facing the camera, from 5 units behind it to 20 ahead.
    AddQuad(scene, {-3, 4, -5}, {-3, 4, 20}, {-3, -1, 20}, {-3, -1, -5}, {0.9f, 0.5f, 0.2f});
    ASSERT_TRUE(raster_test::FrontFacing(scene[2].corner[0].position, scene[2].corner[1].position,
                                         scene[2].corner[2].position));
    const ColorBuffer image = Render(scene, View(), Dither::Off, kBackground);
    EXPECT_TRUE(GoldenImage::Matches("raster/near_plane_clipped", image));
}

TEST(GoldenRenderTest, ColoursArePackedToRgb565) {
    // Eight bars 8 pixels wide at z = 1; the last is textured with a vertical ramp.
    TextureImage ramp{1, 64, {}};
    for (std::uint32_t i = 0; i < 64; ++i) {
        ramp.texels.push_back(((i * 4) << 16) | ((255 - i * 4) << 8) | ((i * 16) & 0xFF));
    }
    const glm::vec3 colors[8] = {{1, 0, 0},          {0, 1, 0},        {0, 0, 1},          {1, 1, 1},
                                 {0.5f, 0.5f, 0.5f}, {1, 0.5f, 0.25f}, {0.2f, 0.4f, 0.6f}, {1, 1, 1}};
    std::vector<CameraTriangle> scene;
    for (int bar = 0; bar < 8; ++bar) {
        const float x0 = (bar * 8 - 32) / 64.0f, x1 = (bar * 8 + 8 - 32) / 64.0f;
        AddQuad(scene, {x0, 0.5f, 1}, {x1, 0.5f, 1}, {x1, -0.5f, 1}, {x0, -0.5f, 1}, colors[bar],
                bar == 7 ? &ramp : nullptr);
    }
    const ColorBuffer image = Render(scene, View(), Dither::Off, kBackground);
    EXPECT_TRUE(GoldenImage::Matches("raster/rgb565_packing", image, 0, 0));
    const Rgb565 expected[7] = {0xF800, 0x07E0, 0x001F, 0xFFFF, 0x8410, 0xFC08, 0x3333};
    for (int bar = 0; bar < 7; ++bar) {
        EXPECT_EQ(image.At(bar * 8 + 4, 20), expected[bar]) << "bar " << bar;
    }
    // Ramp row 10: texel (40, 215, 160) -> 5, 53, 20.
    EXPECT_EQ(image.At(60, 10), Rgb565((5 << 11) | (53 << 5) | 20));
}

TEST(GoldenRenderTest, OrderedDitherOnTheTopHalfOnly) {
    TextureImage ramp{64, 1, {}};
    for (std::uint32_t i = 0; i < 64; ++i) {
        ramp.texels.push_back((i << 16) | ((i * 2) << 8) | (i * 3));
    }
    std::vector<CameraTriangle> scene;
    AddQuad(scene, {-0.5f, 0.25f, 1}, {0.5f, 0.25f, 1}, {0.5f, -0.25f, 1}, {-0.5f, -0.25f, 1}, {1, 1, 1}, &ramp);
    ColorBuffer image = raster_test::Filled(kSize, kSize, kBackground);
    RenderPipeline pipeline(RasterDevice::Reference);
    // Two viewports, 64 x 32 each: the focal length is still 64, so the quad fills both.
    Projection top = View();
    top.height = 32;
    Projection bottom = top;
    bottom.top = 32;
    pipeline.Render(scene, top, image, Dither::On);
    pipeline.Render(scene, bottom, image, Dither::Off);
    EXPECT_TRUE(GoldenImage::Matches("raster/dither_top_half", image, 0, 0));
}

}  // namespace
