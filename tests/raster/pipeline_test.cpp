// The pipeline's rules: which faces show, depth between faces, texture lookup and repeat,
// colour and RGB565 quantisation, the viewport, and how bad input is refused.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "render/platform_error.h"
#include "render/raster/render_pipeline.h"
#include "tests/raster/scene_helpers.h"

namespace {

using raster_test::AddQuad;
using raster_test::Render;
using raster_test::Triangle;

// Feeds camera-space triangles to RenderPipeline and compares the resulting RGB565 pixels with
// values worked out separately, mostly in double precision from the pixel centres. Scenes come
// from the raster_test builders. Simple cases go through the Render helper, while tests that need
// statistics, a device choice, a prefilled buffer or repeated renders drive a pipeline themselves.
// Two parameterised suites cover texture repeat and refused input. The constant below is neither
// black nor white, so in buffers filled with it a pixel that was never written can be told from a
// drawn one.
constexpr Rgb565 kUntouched = 0x1234;

TEST(PipelineTest, ClockwiseAsTheCameraSeesItIsTheFront) {
    struct Case {
        glm::vec3 a, b, c;
        bool drawn;
    };
    // Facing is judged after projection, not from x and y alone. In the last case x and y by
    // themselves run anticlockwise, but x / z is 0.25, 0.22 and 0.22, which puts the first corner
    // on the right of the screen and makes the order clockwise.
    const Case cases[] = {
        {{-2, 2, 8}, {2, 2, 8}, {2, -2, 8}, true},
        {{2, 2, 8}, {2, -2, 8}, {-2, 2, 8}, true},  // the same corners, started elsewhere
        {{-2, 2, 8}, {2, -2, 8}, {2, 2, 8}, false},
        {{2, -2, 8}, {2, 2, 8}, {-2, 2, 8}, false},
        // Off to the side and tilted: the camera still sees it clockwise.
        {{1, 0.5f, 4}, {2, -1, 9}, {2, 0.5f, 9}, true},
    };
    for (const Case& c : cases) {
        RenderPipeline pipeline(RasterDevice::Reference);
        ColorBuffer buffer = raster_test::Filled(64, 64, 0);
        const std::vector<CameraTriangle> triangles = {Triangle(c.a, c.b, c.c)};
        const RenderStatistics statistics =
            pipeline.Render(triangles, Projection::ForViewport(0, 0, 64, 64), buffer, Dither::Off);
        // The single triangle must be counted exactly once, either as drawn or as culled.
        EXPECT_EQ(statistics.drawn, c.drawn ? 1 : 0);
        EXPECT_EQ(statistics.culled, c.drawn ? 0 : 1);
        // Triangle defaults to white without a texture and the buffer starts at 0, so a 0xFFFF
        // pixel exists only if the face was really filled. This ties the counters to what reached
        // the buffer.
        EXPECT_EQ(std::count(buffer.Pixels().begin(), buffer.Pixels().end(), 0xFFFF) > 0, c.drawn);
    }
}

// Two planes that cross at a slant: z = 10 + 0.8 x and z = 14 - 0.3 x. On screen column x/z = r
// they lie at 10 / (1 - 0.8 r) and 14 / (1 + 0.3 r); the nearer must win at every pixel, which
// needs depth interpolated as 1/z, not as z.
TEST(PipelineTest, DepthFollowsSlantedFacesExactly) {
    std::vector<CameraTriangle> scene;
    // Red lies on z = 10 + 0.8 x: x = -10 gives 2 and x = 10 gives 18. The blue quad below it lies
    // on z = 14 - 0.3 x, from 20 at x = -20 to 8 at x = 20.
    AddQuad(scene, {-10, 50, 2}, {10, 50, 18}, {10, -50, 18}, {-10, -50, 2}, {1, 0, 0});
    AddQuad(scene, {-20, 50, 20}, {20, 50, 8}, {20, -50, 8}, {-20, -50, 20}, {0, 0, 1});
    // AddQuad pushes two triangles per quad, so indices 0 and 2 are the first triangle of each. A
    // quad wound the wrong way would be culled, and the other would then win everywhere for a
    // reason unrelated to depth.
    ASSERT_TRUE(raster_test::FrontFacing(scene[0].corner[0].position, scene[0].corner[1].position,
                                         scene[0].corner[2].position));
    ASSERT_TRUE(raster_test::FrontFacing(scene[2].corner[0].position, scene[2].corner[1].position,
                                         scene[2].corner[2].position));
    const Projection projection = Projection::ForViewport(0, 0, 256, 16);
    // Drawing in both orders shows that depth decides the winner and not which face came last.
    for (const bool reversed : {false, true}) {
        std::vector<CameraTriangle> ordered = scene;
        if (reversed) std::reverse(ordered.begin(), ordered.end());
        const ColorBuffer image = Render(ordered, projection);
        for (int column = 0; column < 256; ++column) {
            const double r = (column + 0.5 - 128.0) / 256.0;
            const double red = 10.0 / (1.0 - 0.8 * r), blue = 14.0 / (1.0 + 0.3 * r);
            // Where the depths agree to within a thousandth, rounding could favour either face, so
            // such a column proves nothing.
            if (std::abs(red - blue) < 1e-3 * red) continue;
            // The planes meet at x = 4 / 1.1 = 3.64, where r is about 0.28. Red is therefore
            // nearer up to column 199 (12.88 against 12.92) and blue from column 200 on (12.90
            // against 12.93).
            const Rgb565 expected = red < blue ? 0xF800 : 0x001F;
            for (int row = 0; row < 16; ++row) {
                ASSERT_EQ(image.At(column, row), expected) << "column " << column << (reversed ? " reversed" : "");
            }
        }
    }
}

// A checkerboard wall at x = 2 receding to the right: along each screen row the depth changes,
// so the texture must be divided by depth at every pixel, not once per row or span.
TEST(PipelineTest, TexturesArePerspectiveCorrectAlongEachRow) {
    const TextureImage texture = raster_test::Checkerboard(8, 2, 0xE0E0E0, 0x203080);
    std::vector<CameraTriangle> wall;
    // u equals (40 - z) / 4 and v equals (2 - y) / 4, so the texture repeats every 4 units of
    // depth and spans the wall once from top to bottom.
    AddQuad(wall, {2, 2, 40}, {2, 2, 1.5f}, {2, -2, 1.5f}, {2, -2, 40}, {1, 1, 1}, &texture, {0, 0}, {38.5f / 4, 0},
            {38.5f / 4, 1}, {0, 1});
    ASSERT_TRUE(
        raster_test::FrontFacing(wall[0].corner[0].position, wall[0].corner[1].position, wall[0].corner[2].position));
    const ColorBuffer image = Render(wall, Projection::ForViewport(0, 0, 64, 64));
    int checked = 0;
    for (int row = 0; row < 64; ++row) {
        // The wall is at positive x, so it can only appear to the right of the centre at column
        // 32.
        for (int column = 33; column < 64; ++column) {
            // Inverts the projection: x / z equals (column + 0.5 - 32) / 64 and x is 2 on the
            // wall. Column 63 gives z = 128 / 31.5 = 4.06, while columns nearer the centre look
            // much farther along the wall.
            const double z = 2.0 / ((column + 0.5 - 32.0) / 64.0);
            const double y = (32.0 - (row + 0.5)) / 64.0 * z;
            if (z < 1.5 || z > 11 || std::abs(y) > 1.95) continue;  // off the wall, or cells under 2 pixels
            // Each repeat holds two cells, hence the factor 2. At pixel (63, 33), z = 4.06 and y =
            // -0.095 give cellU = 17.97 and cellV = 1.05; the floors 17 and 1 add up to an even
            // number, so the light colour is expected.
            const double cellU = 2 * (40 - z) / 4, cellV = 2 * (2 - y) / 4;
            // Skips centres within 0.02 of a cell border, where a tiny rounding difference would
            // pick the neighbouring colour.
            if (std::abs(cellU - std::round(cellU)) < 0.02 || std::abs(cellV - std::round(cellV)) < 0.02) continue;
            const bool light = (int(std::floor(cellU)) + int(std::floor(cellV))) % 2 == 0;
            ASSERT_EQ(image.At(column, row), light ? PackRgb565(0xE0, 0xE0, 0xE0) : PackRgb565(0x20, 0x30, 0x80))
                << "pixel (" << column << ", " << row << ")";
            ++checked;
        }
    }
    // The skips above could quietly leave nothing to compare, so a minimum number of checked
    // pixels is required.
    EXPECT_GT(checked, 300);
}

// The span filler works on four pixels at a time where it can and one at a time near the
// viewport's right edge; both must give the same bits. The same scene is seen through a
// 64-wide viewport and through a 96-wide one whose centre is the same surface point, so the
// pixels near the first one's right edge lie far from the second one's.
TEST(PipelineTest, SameBitsWhereverTheViewportEdgeFalls) {
    const TextureImage square = raster_test::Checkerboard(16, 4, 0xFF8040, 0x1060C0);
    // Neither 5 nor 3 is a power of two, so wrapping here cannot be done by masking bits as it
    // could for the 16 x 16 texture.
    TextureImage odd{5, 3, {}};
    for (std::uint32_t i = 0; i < 15; ++i) odd.texels.push_back(i * 0x110D07);
    std::vector<CameraTriangle> scene;
    for (int i = 0; i < 40; ++i) {
        const float x = float(i % 8) * 0.5f - 1.5f, y = float(i / 8) * 0.4f - 1.0f, z = 2.0f + float(i % 5);
        // Cycles through no texture, the square one and the odd one, so untextured and both kinds
        // of textured spans meet the viewport edge.
        const TextureImage* texture = i % 3 == 0 ? nullptr : i % 3 == 1 ? &square : &odd;
        // Multiplying x and y by z cancels the perspective division, so triangles stay spread over
        // the view whatever their depth. The factors 1.1 and 0.9 give the corners different
        // depths, the colour 1.2 exceeds full brightness, and some texture coordinates are
        // negative.
        scene.push_back(Triangle({x * z, (y + 0.6f) * z, z}, {(x + 0.9f) * z * 1.1f, (y + 0.5f) * z, z * 1.1f},
                                 {(x + 0.6f) * z, (y - 0.3f) * z, z * 0.9f}, {0.9f, 0.8f, 1.2f}, texture, {-0.3f, 0.2f},
                                 {1.7f, -0.4f}, {0.5f, 1.9f}));
    }
    for (const Dither dither : {Dither::Off, Dither::On}) {
        ColorBuffer narrow = raster_test::Filled(128, 40, 0);
        ColorBuffer wide = raster_test::Filled(128, 40, 0);
        RenderPipeline pipeline(RasterDevice::Reference);
        // Both viewports are centred on surface column 64 (32 + 64 / 2 and 16 + 96 / 2) and share
        // the focal length 64, so a surface pixel sees the same ray in both. Changing one left
        // edge or width without the other breaks the comparison.
        pipeline.Render(scene, Projection{32, 0, 64, 40, 1, 3000, 64}, narrow, dither);
        pipeline.Render(scene, Projection{16, 0, 96, 40, 1, 3000, 64}, wide, dither);
        int drawn = 0;
        for (int y = 0; y < 40; ++y) {
            // Columns 32 to 95 are the narrow viewport's whole extent; the wide one also draws
            // outside them, so only these can be compared.
            for (int x = 32; x < 96; ++x) {
                ASSERT_EQ(narrow.At(x, y), wide.At(x, y)) << "pixel (" << x << ", " << y << ")";
                drawn += narrow.At(x, y) != 0;
            }
        }
        // Two blank images would also be equal, so a good share of the pixels must be non-zero.
        EXPECT_GT(drawn, 1000);
    }
}

// A quad facing the camera at z = 1 covers the 16 x 16 viewport exactly; its texture
// coordinates run from `from` at the top-left to `to` at the bottom-right. No pixel centre
// falls on a texel boundary, so each pixel shows one known texel.
struct WrapCase {
    // Becomes the last part of the test's name, so it may hold only letters, digits and
    // underscores and must differ from the other cases.
    const char* name;
    int width, height;
    glm::vec2 from, to;
};

class TextureWrapTest : public ::testing::TestWithParam<WrapCase> {};

TEST_P(TextureWrapTest, TexturesRepeatInBothDirections) {
    const WrapCase& c = GetParam();
    TextureImage texture{c.width, c.height, {}};
    for (int i = 0; i < c.width * c.height; ++i) {
        texture.texels.push_back(std::uint32_t(i * 0x0B1D37) & 0xF8FCF8);  // distinct, exact in 565
    }
    std::vector<CameraTriangle> quad;
    AddQuad(quad, {-0.5f, 0.5f, 1}, {0.5f, 0.5f, 1}, {0.5f, -0.5f, 1}, {-0.5f, -0.5f, 1}, {1, 1, 1}, &texture, c.from,
            {c.to.x, c.from.y}, c.to, {c.from.x, c.to.y});
    const ColorBuffer image = Render(quad, Projection::ForViewport(0, 0, 16, 16));
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            // The quad has one depth throughout, so texture coordinates change linearly across the
            // screen and no division by depth is needed here.
            const double u = c.from.x + (c.to.x - c.from.x) * (x + 0.5) / 16.0;
            const double v = c.from.y + (c.to.y - c.from.y) * (y + 0.5) / 16.0;
            const double tu = u * c.width, tv = v * c.height;
            ASSERT_GT(std::abs(tu - std::round(tu)), 0.01) << "the case puts a centre on a texel boundary";
            ASSERT_GT(std::abs(tv - std::round(tv)), 0.01) << "the case puts a centre on a texel boundary";
            // Floor, unlike truncation, maps negative coordinates into 0 to size - 1. In the first
            // case pixel 0 has tu = -5.625 with size 4: floor(-1.41) is -2, and -5.625 + 8 = 2.375
            // selects texel 2.
            const auto wrap = [](double value, int size) { return int(value - std::floor(value / size) * size); };
            const std::uint32_t texel = texture.texels[std::size_t(wrap(tv, c.height) * c.width + wrap(tu, c.width))];
            ASSERT_EQ(image.At(x, y), PackRgb565(texel >> 16, (texel >> 8) & 0xFF, texel & 0xFF))
                << "pixel (" << x << ", " << y << ")";
        }
    }
}

// A new case must keep every pixel centre more than 0.01 texel from a boundary, or the assertions
// in the test stop it. Around 1000 neighbouring floats are about 0.00006 apart, which at width 4
// is 0.00024 texel, still well under that margin.
INSTANTIATE_TEST_SUITE_P(Textures, TextureWrapTest,
                         ::testing::Values(WrapCase{"power_of_two_negative", 4, 4, {-1.5f, -1.0f}, {1.5f, 2.0f}},
                                           WrapCase{"odd_sizes_negative", 3, 5, {-2.35f, -0.9f}, {0.7f, 1.1f}},
                                           WrapCase{"far_from_zero", 4, 2, {-1000.4f, 999.7f}, {-997.4f, 1002.7f}},
                                           WrapCase{"one_texel", 1, 1, {-3.3f, 0.2f}, {2.5f, 4.2f}},
                                           WrapCase{"reversed", 8, 4, {2.2f, 1.3f}, {-0.8f, -1.7f}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PipelineTest, TexelTimesColourIsClampedAndPacked) {
    struct Case {
        std::uint32_t texel;
        glm::vec3 color;
        Rgb565 expected;
    };
    // Each channel is the texel times the clamped colour, cut to 5, 6 or 5 bits by dropping low
    // bits. In the last case 51 >> 3 = 6, 102 >> 2 = 25 and 153 >> 3 = 19 combine to 0x3333. For
    // 0x0B in green, 11 >> 2 is 2 where rounding would give 3.
    const Case cases[] = {
        {0xFFFFFF, {1, 1, 1}, 0xFFFF},
        {0x808080, {0.5f, 1, 2}, (8 << 11) | (32 << 5) | 16},  // 64, 128, 128 (2 clamps to 1)
        {0xFF8040, {-1, 1, 1}, (0 << 11) | (32 << 5) | 8},     // a negative channel is 0
        {0x0A0B0C, {1, 1, 1}, (1 << 11) | (2 << 5) | 1},       // truncated, not rounded
        {0xFFFFFF, {0.2f, 0.4f, 0.6f}, 0x3333},                // 51, 102, 153
    };
    for (const Case& c : cases) {
        // With a single texel every texture coordinate finds the same value, so only the colour
        // arithmetic is tested.
        const TextureImage texture{1, 1, {c.texel}};
        std::vector<CameraTriangle> quad;
        AddQuad(quad, {-0.5f, 0.5f, 1}, {0.5f, 0.5f, 1}, {0.5f, -0.5f, 1}, {-0.5f, -0.5f, 1}, c.color, &texture);
        const ColorBuffer textured = Render(quad, Projection::ForViewport(0, 0, 4, 4));
        EXPECT_EQ(textured.At(2, 2), c.expected) << std::hex << "texel " << c.texel;
        if (c.texel == 0xFFFFFF) {
            // Untextured, the colour alone gives what a white texel gives.
            for (CameraTriangle& triangle : quad) triangle.texture = nullptr;
            EXPECT_EQ(Render(quad, Projection::ForViewport(0, 0, 4, 4)).At(2, 2), c.expected);
        }
    }
}

TEST(PipelineTest, DitherKeepsBlackAndWhiteAndAveragesToTheColour) {
    for (int x = 0; x < 4; ++x) {
        for (int y = 0; y < 4; ++y) {
            EXPECT_EQ(PackRgb565Dithered(0, 0, 0, x, y), 0);
            EXPECT_EQ(PackRgb565Dithered(255, 255, 255, x, y), 0xFFFF);
        }
    }
    // Stops at 248 because the highest 5-bit red level is 31, worth 31 * 8 = 248, and no average
    // can rise above it.
    for (unsigned value = 0; value < 248; ++value) {
        double red = 0, green = 0;
        // The 16 steps visit each cell of a 4 x 4 block once. A red value of 100 lies midway
        // between levels 12 (96) and 13 (104), so eight pixels at each level average back to 100.
        for (int i = 0; i < 16; ++i) {
            const Rgb565 pixel = PackRgb565Dithered(value, value, value, i % 4, i / 4);
            red += (pixel >> 11) * 8.0;
            green += ((pixel >> 5) & 63) * 4.0;
        }
        EXPECT_NEAR(red / 16, value, 0.5) << value;
        EXPECT_NEAR(green / 16, value, 0.5) << value;
    }
}

TEST(PipelineTest, DitheredTexturesKeepWhiteWhiteAndBlackBlack) {
    for (const std::uint32_t texel : {0xFFFFFFu, 0x000000u, 0xFF00FFu}) {
        const TextureImage texture{8, 8, std::vector<std::uint32_t>(64, texel)};
        std::vector<CameraTriangle> quad;
        // Red is lit at 1.5, so clamping is exercised together with dithering: a full channel must
        // stay full and a zero channel stay zero.
        AddQuad(quad, {-0.5f, 0.5f, 1}, {0.5f, 0.5f, 1}, {0.5f, -0.5f, 1}, {-0.5f, -0.5f, 1}, {1.5f, 1, 1}, &texture);
        const ColorBuffer image = Render(quad, Projection::ForViewport(0, 0, 16, 16), Dither::On);
        // Channels of 0 and 255 have no neighbouring level to mix with, so plain packing gives the
        // expected pixel at every dither position.
        const Rgb565 expected = PackRgb565(texel >> 16, (texel >> 8) & 0xFF, texel & 0xFF);
        for (const Rgb565 pixel : image.Pixels()) {
            ASSERT_EQ(pixel, expected) << std::hex << "texel " << texel;
        }
    }
}

TEST(PipelineTest, DitherDependsOnTheSurfacePixelOnly) {
    std::vector<CameraTriangle> big = {
        Triangle({-1e4f, -1e4f, 10}, {0, 1e4f, 10}, {1e4f, -1e4f, 10}, {0.3f, 0.55f, 0.7f})};
    ColorBuffer buffer = raster_test::Filled(40, 30, 0);
    RenderPipeline pipeline(RasterDevice::Reference);
    // The viewport starts at (3, 2), which is not a multiple of the 4 x 4 pattern. A pattern
    // counted from the viewport's corner instead of the surface's would be shifted and fail the
    // comparison.
    pipeline.Render(big, Projection::ForViewport(3, 2, 30, 25), buffer, Dither::On);
    // The colour is taken in 256ths, so 0.3, 0.55 and 0.7 become 77, 141 and 179, then scales 255
    // with rounding: (19635 + 128) >> 8 = 77 for red, and likewise 140 for green and 178 for blue.
    const unsigned r = (255 * 77 + 128) >> 8, g = (255 * 141 + 128) >> 8, b = (255 * 179 + 128) >> 8;
    for (int y = 2; y < 27; ++y) {
        for (int x = 3; x < 33; ++x) {
            ASSERT_EQ(buffer.At(x, y), PackRgb565Dithered(r, g, b, x, y)) << "pixel (" << x << ", " << y << ")";
        }
    }
}

TEST(PipelineTest, DrawsOnlyInsideTheViewportAndNeverClearsTheColourBuffer) {
    std::vector<CameraTriangle> big = {Triangle({-1e4f, -1e4f, 10}, {0, 1e4f, 10}, {1e4f, -1e4f, 10})};
    for (const RasterDevice device : {RasterDevice::Reference, RasterDevice::Threaded}) {
        // The reference device accepts no count but 1, so only the threaded one is given four
        // workers.
        RenderPipeline pipeline(device, device == RasterDevice::Threaded ? 4 : 1);
        ColorBuffer buffer = raster_test::Filled(40, 30, kUntouched);
        const Projection viewport = Projection::ForViewport(5, 4, 20, 17);
        // An empty list is valid input: it must neither throw nor touch a pixel, not even to clear
        // the viewport.
        pipeline.Render(std::span<const CameraTriangle>{}, viewport, buffer, Dither::Off);
        EXPECT_EQ(std::count(buffer.Pixels().begin(), buffer.Pixels().end(), kUntouched), 40 * 30);
        pipeline.Render(big, viewport, buffer, Dither::Off);
        for (int y = 0; y < 30; ++y) {
            for (int x = 0; x < 40; ++x) {
                // The right and bottom edges are exclusive: 5 + 20 = 25 and 4 + 17 = 21 are the
                // first column and row outside.
                const bool inside = x >= 5 && x < 25 && y >= 4 && y < 21;
                ASSERT_EQ(buffer.At(x, y), inside ? 0xFFFF : kUntouched) << "pixel (" << x << ", " << y << ")";
            }
        }
    }
}

TEST(PipelineTest, DepthBufferStartsAfreshAtEveryRender) {
    // A far face rendered after a near one in a separate render must show.
    RenderPipeline pipeline(RasterDevice::Reference);
    ColorBuffer buffer = raster_test::Filled(16, 16, 0);
    const Projection view = Projection::ForViewport(0, 0, 16, 16);
    const std::vector<CameraTriangle> nearFace = {
        Triangle({-1e3f, -1e3f, 2}, {0, 1e3f, 2}, {1e3f, -1e3f, 2}, {1, 0, 0})};
    const std::vector<CameraTriangle> farFace = {
        Triangle({-1e4f, -1e4f, 200}, {0, 1e4f, 200}, {1e4f, -1e4f, 200}, {0, 0, 1})};
    // Both renders must share this pipeline and buffer. A depth of 2 left from the first would
    // hide the face at 200 and leave the centre red.
    pipeline.Render(nearFace, view, buffer, Dither::Off);
    pipeline.Render(farFace, view, buffer, Dither::Off);
    EXPECT_EQ(buffer.At(8, 8), 0x001F);
}

struct BadCase {
    const char* name;
    // Damages the scene, projection or texture in place, in that parameter order, after a valid
    // set has been built.
    std::function<void(std::vector<CameraTriangle>&, Projection&, TextureImage&)> spoil;
    const char* named;  // what the message must contain
};

class BadInputTest : public ::testing::TestWithParam<BadCase> {};

// Each device refuses the input with a message naming the value and draws nothing.
TEST_P(BadInputTest, RefusedWithAClearErrorBeforeAnyPixelIsWritten) {
    const BadCase& c = GetParam();
    TextureImage texture = raster_test::Checkerboard(4, 2, 0xFFFFFF, 0x000000);
    std::vector<CameraTriangle> scene;
    for (int i = 0; i < 600; ++i) {
        const float x = float(i % 30) * 0.1f - 1.5f, y = float(i / 30) * 0.1f - 1.0f;
        // Every triangle points at the one local texture, so a later change to it reaches all 600
        // and it must outlive the renders.
        scene.push_back(Triangle({x, y + 0.1f, 5}, {x + 0.1f, y + 0.1f, 5}, {x + 0.1f, y, 5}, {1, 1, 1}, &texture));
    }
    Projection projection = Projection::ForViewport(0, 0, 64, 48);
    // Must run before the spans below are made: it receives the vector by reference, and a case
    // that resized it would leave earlier spans dangling.
    c.spoil(scene, projection, texture);
    // Handed over whole or in uneven lists, the triangles are numbered through all of them.
    const std::span<const CameraTriangle> all(scene);
    // The lists hold 7, 0, 350 and 243 triangles. Triangle 321 is number 314 within the third
    // list, so a message counting from the start of a list would name the wrong one; the empty
    // list must not disturb the count.
    const std::span<const CameraTriangle> lists[] = {all.subspan(0, 7), all.subspan(7, 0), all.subspan(7, 350),
                                                     all.subspan(357)};
    std::vector<std::string> messages;
    for (const RasterDevice device : {RasterDevice::Reference, RasterDevice::Threaded}) {
        for (const bool inLists : {false, true}) {
            RenderPipeline pipeline(device, device == RasterDevice::Threaded ? 5 : 1);
            ColorBuffer buffer = raster_test::Filled(64, 48, kUntouched);
            try {
                if (inLists) {
                    pipeline.Render(TriangleBatches(lists), projection, buffer, Dither::Off);
                } else {
                    pipeline.Render(scene, projection, buffer, Dither::Off);
                }
                ADD_FAILURE() << "no error";
            } catch (const PlatformError& error) {
                messages.push_back(error.what());
                EXPECT_NE(messages.back().find(c.named), std::string::npos) << messages.back();
            }
            // Stands after the catch so that it also runs when the render threw: all 3072 pixels
            // must still hold the fill value, which means checking finishes before drawing starts.
            EXPECT_EQ(std::count(buffer.Pixels().begin(), buffer.Pixels().end(), kUntouched), 64 * 48);
        }
    }
    // Compares the results of both devices, each with whole and split input. If nothing threw, the
    // list is empty and front() is never reached.
    for (const std::string& message : messages) {
        EXPECT_EQ(message, messages.front()) << "every device names the first bad triangle";
    }
}

// NaN compares false with everything, so a check that only asks whether a value exceeds a limit
// lets it through; several cases below depend on it being caught.
const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInfinity = std::numeric_limits<float>::infinity();

// The values returned here name the tests, and the damaged triangles fall in the first, third and
// last lists. The far corner is finite, so only a distance limit can refuse it, and moving left to
// 1 puts the viewport's right edge at 65 on a surface 64 wide.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadInputTest,
    ::testing::Values(
        BadCase{"nan_corner",
                [](auto& s, auto&, auto&) {
                    // Two bad triangles, so workers that meet 400 first must still report 321, the
                    // lower index.
                    s[321].corner[1].position.y = kNaN;
                    s[400].corner[0].position.x = kNaN;
                },
                "triangle 321 corner 1"},
        BadCase{"infinite_corner", [](auto& s, auto&, auto&) { s[17].corner[2].position.z = kInfinity; },
                "triangle 17 corner 2"},
        BadCase{"corner_too_far", [](auto& s, auto&, auto&) { s[3].corner[0].position.x = -2e9f; },
                "triangle 3 corner 0 lies farther than"},
        BadCase{"nan_texture_coordinate", [](auto& s, auto&, auto&) { s[599].corner[0].uv.x = kNaN; },
                "triangle 599 corner 0"},
        BadCase{"nan_colour", [](auto& s, auto&, auto&) { s[250].color.g = kNaN; }, "triangle 250 has a colour"},
        BadCase{"texels_missing", [](auto&, auto&, auto& t) { t.texels.pop_back(); }, "4 x 4 pixels holding 15"},
        BadCase{"texture_without_size",
                [](auto&, auto&, auto& t) {
                    // Clearing the texels makes their count agree with 0 x 4, so the refusal has
                    // to come from the size itself and not from a missing-texel check.
                    t.width = 0;
                    t.texels.clear();
                },
                "0 x 4 pixels"},
        BadCase{"viewport_off_the_surface", [](auto&, auto& p, auto&) { p.left = 1; }, "does not fit the 64 x 48"},
        BadCase{"empty_viewport", [](auto&, auto& p, auto&) { p.height = 0; }, "64 x 0"},
        BadCase{"front_plane_at_the_camera", [](auto&, auto& p, auto&) { p.front = 0; }, "front and back"},
        BadCase{"back_before_front", [](auto&, auto& p, auto&) { p.back = 0.5f; }, "front and back"},
        BadCase{"nan_focal_length", [](auto&, auto& p, auto&) { p.focal = kNaN; }, "focal length nan"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PipelineTest, WorkerCountsAreChecked) {
    EXPECT_THROW(RenderPipeline(RasterDevice::Threaded, 0), PlatformError);
    EXPECT_THROW(RenderPipeline(RasterDevice::Reference, 4), PlatformError);
    EXPECT_EQ(RenderPipeline(RasterDevice::Threaded, 6).WorkerCount(), 6);
    // Leaving the count out differs from passing 0: the pipeline then chooses at least one worker
    // instead of throwing.
    EXPECT_GE(RenderPipeline(RasterDevice::Threaded).WorkerCount(), 1);
    EXPECT_EQ(RenderPipeline(RasterDevice::Reference).WorkerCount(), 1);
}

}  // namespace
