// Which pixels a triangle covers: shared edges with neither gaps nor double hits, huge and
// degenerate triangles, and what lies behind the camera or beyond the back plane.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "render/raster/render_pipeline.h"
#include "tests/raster/scene_helpers.h"

namespace {

using raster_test::Triangle;
using raster_test::Unproject;

constexpr int kSize = 64;
constexpr Rgb565 kUntouched = 0x1234;

Projection View() { return Projection::ForViewport(0, 0, kSize, kSize); }

// How often each pixel is written when each triangle is drawn on its own.
std::vector<int> CoverageCounts(const std::vector<CameraTriangle>& triangles, const Projection& projection) {
    std::vector<int> counts(std::size_t(projection.width) * std::size_t(projection.height), 0);
    RenderPipeline pipeline(RasterDevice::Reference);
    for (CameraTriangle triangle : triangles) {
        triangle.color = {1, 1, 1};
        triangle.texture = nullptr;
        ColorBuffer buffer = raster_test::Filled(projection.width, projection.height, 0);
        pipeline.Render({&triangle, 1}, projection, buffer, Dither::Off);
        for (std::size_t i = 0; i < counts.size(); ++i) {
            counts[i] += buffer.Pixels()[i] != 0 ? 1 : 0;
        }
    }
    return counts;
}

// expected(column, row): 1 covered, 0 not, -1 too close to call.
void ExpectCoverage(const std::vector<int>& counts, const std::function<int(double, double)>& expected) {
    int decided = 0;
    for (int row = 0; row < kSize; ++row) {
        for (int column = 0; column < kSize; ++column) {
            const int count = counts[std::size_t(row * kSize + column)];
            ASSERT_LE(count, 1) << "pixel (" << column << ", " << row << ") written twice";
            const int want = expected(column + 0.5, row + 0.5);
            if (want >= 0) {
                ASSERT_EQ(count, want) << "pixel (" << column << ", " << row << ")";
                ++decided;
            }
        }
    }
    EXPECT_GT(decided, kSize * kSize / 2);
}

struct FanCase {
    const char* name;
    double left, top, right, bottom;  // the square on screen, pixels
    double hubX, hubY;
    int pointsPerSide;
    bool tilted;  // depth varies across the fan
};

class FanTest : public ::testing::TestWithParam<FanCase> {};

TEST_P(FanTest, FanTilingASquareCoversEachPixelOnce) {
    const FanCase& c = GetParam();
    const Projection projection = View();
    const auto depth = [&](double px, double py) { return c.tilted ? 2.0 + px / 16.0 + py / 40.0 : 1.0; };
    std::vector<glm::dvec2> ring;  // clockwise on screen (y down), from the top-left corner
    for (int i = 0; i < c.pointsPerSide; ++i) {
        const double f = double(i) / c.pointsPerSide;
        ring.push_back({c.left + f * (c.right - c.left), c.top});
    }
    for (int i = 0; i < c.pointsPerSide; ++i) {
        const double f = double(i) / c.pointsPerSide;
        ring.push_back({c.right, c.top + f * (c.bottom - c.top)});
    }
    for (int i = 0; i < c.pointsPerSide; ++i) {
        const double f = double(i) / c.pointsPerSide;
        ring.push_back({c.right - f * (c.right - c.left), c.bottom});
    }
    for (int i = 0; i < c.pointsPerSide; ++i) {
        const double f = double(i) / c.pointsPerSide;
        ring.push_back({c.left, c.bottom - f * (c.bottom - c.top)});
    }
    const auto point = [&](glm::dvec2 p) { return Unproject(projection, p.x, p.y, depth(p.x, p.y)); };
    std::vector<CameraTriangle> fan;
    for (std::size_t i = 0; i < ring.size(); ++i) {
        fan.push_back(Triangle(point({c.hubX, c.hubY}), point(ring[i]), point(ring[(i + 1) % ring.size()])));
    }
    ExpectCoverage(CoverageCounts(fan, projection), [&](double x, double y) {
        // Centres on the square's top or left side belong to it, on its bottom or right side
        // they do not. Off the exact half-pixel grid, the round trip through camera space may
        // move a corner by a hair, so only clear cases are decided there.
        const double margin = c.tilted || std::fmod(c.left * 2, 1.0) != 0 ? 0.01 : 0.0;
        const bool inside =
            x >= c.left + margin && x < c.right - margin && y >= c.top + margin && y < c.bottom - margin;
        const bool outside =
            x < c.left - margin || x >= c.right + margin || y < c.top - margin || y >= c.bottom + margin;
        return inside ? 1 : outside ? 0 : -1;
    });
}

INSTANTIATE_TEST_SUITE_P(Fans, FanTest,
                         ::testing::Values(FanCase{"fractional", 10.3, 9.7, 50.6, 51.2, 31.1, 29.9, 5, false},
                                           // Every corner on the half-pixel grid: edges run through pixel centres.
                                           FanCase{"half_pixel_grid", 8.5, 6.5, 56.5, 58.5, 30.5, 31.5, 6, false},
                                           FanCase{"tilted_off_centre_hub", 3.3, 4.1, 61.2, 60.4, 12.7, 50.2, 7, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A mesh of camera-space points at random depths whose screen outline is a rectangle.
TEST(CoverageTest, JitteredMeshHasNoGapsOrOverlaps) {
    const Projection projection = View();
    std::mt19937 random(20261222);
    std::uniform_real_distribution<double> jitter(-2.0, 2.0), depth(1.5, 20.0), coin(0.0, 1.0);
    constexpr int kCells = 8;
    const double left = 4.3, top = 3.1, right = 59.7, bottom = 60.2;
    glm::vec3 grid[kCells + 1][kCells + 1];
    for (int j = 0; j <= kCells; ++j) {
        for (int i = 0; i <= kCells; ++i) {
            double px = left + (right - left) * i / kCells, py = top + (bottom - top) * j / kCells;
            if (i > 0 && i < kCells) px += jitter(random);
            if (j > 0 && j < kCells) py += jitter(random);
            grid[j][i] = Unproject(projection, px, py, depth(random));
        }
    }
    std::vector<CameraTriangle> mesh;
    for (int j = 0; j < kCells; ++j) {
        for (int i = 0; i < kCells; ++i) {
            const glm::vec3 a = grid[j][i], b = grid[j][i + 1], c = grid[j + 1][i + 1], d = grid[j + 1][i];
            if (coin(random) < 0.5) {
                mesh.push_back(Triangle(a, b, c));
                mesh.push_back(Triangle(a, c, d));
            } else {
                mesh.push_back(Triangle(a, b, d));
                mesh.push_back(Triangle(b, c, d));
            }
        }
    }
    ExpectCoverage(CoverageCounts(mesh, projection), [&](double x, double y) {
        const double m = 0.01;
        if (x > left + m && x < right - m && y > top + m && y < bottom - m) return 1;
        if (x < left - m || x > right + m || y < top - m || y > bottom + m) return 0;
        return -1;
    });
}

// A floor mesh from 10 units behind the camera to 40 ahead: every triangle that crosses the
// front plane is cut, and the cut pieces must still meet exactly.
TEST(CoverageTest, MeshCrossingTheFrontPlaneStaysWatertight) {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> jitter(-1.5f, 1.5f);
    constexpr int kColumns = 12, kRows = 10;
    glm::vec3 grid[kRows + 1][kColumns + 1];
    for (int j = 0; j <= kRows; ++j) {
        for (int i = 0; i <= kColumns; ++i) {
            float x = -60.0f + 120.0f * i / kColumns, z = 40.0f - 50.0f * j / kRows;
            if (i > 0 && i < kColumns) x += jitter(random);
            if (j > 0 && j < kRows) z += jitter(random);
            grid[j][i] = {x, -1.0f, z};
        }
    }
    std::vector<CameraTriangle> floor;  // row 0 is the far edge, seen from above
    for (int j = 0; j < kRows; ++j) {
        for (int i = 0; i < kColumns; ++i) {
            floor.push_back(Triangle(grid[j][i], grid[j][i + 1], grid[j + 1][i + 1]));
            floor.push_back(Triangle(grid[j][i], grid[j + 1][i + 1], grid[j + 1][i]));
        }
    }
    ASSERT_TRUE(raster_test::FrontFacing(grid[0][0], grid[0][1], grid[1][1]));
    ExpectCoverage(CoverageCounts(floor, View()), [](double, double y) {
        const double farRow = 32.0 + 64.0 / 40.0;  // where z = 40 lies on screen
        return y > farRow + 0.01 ? 1 : y < farRow - 0.01 ? 0 : -1;
    });
}

struct HugeCase {
    const char* name;
    double scale;  // how far the corners lie off the screen, camera units at z = 1
};

class HugeTriangleTest : public ::testing::TestWithParam<HugeCase> {};

// One edge of the triangle crosses the viewport, the corners are far off it.
TEST_P(HugeTriangleTest, EdgeThroughTheViewportFallsWhereItShould) {
    const double s = GetParam().scale;
    const glm::vec3 p(float(-s), float(-0.3 * s + 0.05), 1.0f), q(float(s), float(0.3 * s + 0.05), 1.0f),
        r(0.0f, float(-s), 1.0f);
    ASSERT_TRUE(raster_test::FrontFacing(p, q, r));
    const std::vector<int> counts = CoverageCounts({Triangle(p, q, r)}, View());
    const glm::dvec2 a(p.x, p.y), b(q.x, q.y);
    ExpectCoverage(counts, [&](double px, double py) {
        const glm::dvec2 x((px - 32.0) / 64.0, (32.0 - py) / 64.0);
        // cross(b - a, x - a) / |b - a|, > 0 above the edge; b.x a.y - b.y a.x is exact in
        // doubles, so the distance stays exact to far below a pixel however far a and b lie.
        const double side = ((b.x - a.x) * x.y - (b.y - a.y) * x.x - (b.x * a.y - b.y * a.x)) / glm::length(b - a);
        return side < -1e-3 ? 1 : side > 1e-3 ? 0 : -1;
    });
}

INSTANTIATE_TEST_SUITE_P(Scales, HugeTriangleTest,
                         ::testing::Values(HugeCase{"hundred_thousand", 1e5}, HugeCase{"ten_million", 1e7},
                                           HugeCase{"largest_accepted", 1e9}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CoverageTest, TriangleEnclosingTheViewportCoversEveryPixel) {
    const std::vector<int> counts =
        CoverageCounts({Triangle({-1e7f, -1e7f, 10}, {0, 1e7f, 10}, {1e7f, -1e7f, 10})}, View());
    ExpectCoverage(counts, [](double, double) { return 1; });
}

// A floor triangle with a corner 1e9 behind the camera: its two long edges run almost
// parallel to z at x = -5 and x = 5.
TEST(CoverageTest, CornerFarBehindTheCamera) {
    const glm::vec3 a(-5, -1, 10), b(5, -1, 10), c(0, -1, -1e9f);
    ASSERT_TRUE(raster_test::FrontFacing(a, b, c));
    ExpectCoverage(CoverageCounts({Triangle(a, b, c)}, View()), [](double px, double py) {
        if (py <= 32.0) return 0;
        const double z = 64.0 / (py - 32.0);
        const double x = (px - 32.0) / 64.0 * z;
        if (std::abs(z - 10.0) < 0.01 || std::abs(std::abs(x) - 5.0) < 0.01) return -1;
        return z < 10.0 && std::abs(x) < 5.0 ? 1 : 0;
    });
}

struct NothingCase {
    const char* name;
    CameraTriangle triangle;
    std::int64_t RenderStatistics::*counter;  // where the triangle must be counted
};

class NothingDrawnTest : public ::testing::TestWithParam<NothingCase> {};

TEST_P(NothingDrawnTest, DrawsNothingAndCountsIt) {
    const NothingCase& c = GetParam();
    for (const RasterDevice device : {RasterDevice::Reference, RasterDevice::Threaded}) {
        RenderPipeline pipeline(device, device == RasterDevice::Threaded ? 3 : 1);
        ColorBuffer buffer = raster_test::Filled(kSize, kSize, kUntouched);
        const RenderStatistics statistics = pipeline.Render({&c.triangle, 1}, View(), buffer, Dither::On);
        for (const Rgb565 pixel : buffer.Pixels()) {
            ASSERT_EQ(pixel, kUntouched);
        }
        EXPECT_EQ(statistics.trianglesIn, 1);
        EXPECT_EQ(statistics.*c.counter, 1);
        EXPECT_EQ(statistics.drawn, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NothingDrawnTest,
    ::testing::Values(
        NothingCase{"three_equal_corners", Triangle({1, 1, 5}, {1, 1, 5}, {1, 1, 5}), &RenderStatistics::culled},
        NothingCase{"two_equal_corners", Triangle({-1, 1, 5}, {1, 1, 5}, {1, 1, 5}), &RenderStatistics::culled},
        NothingCase{"collinear_corners", Triangle({-1, -1, 5}, {0, 0, 5}, {1, 1, 5}), &RenderStatistics::culled},
        // Front-facing, but all three corners snap to the same 1/256 pixel.
        NothingCase{"smaller_than_the_subpixel_grid",
                    Triangle({0.1f, 0.1f, 5}, {0.1f + 1e-6f, 0.1f, 5}, {0.1f + 1e-6f, 0.1f - 1e-6f, 5}),
                    &RenderStatistics::culled},
        // Its plane passes through the camera.
        NothingCase{"edge_on", Triangle({0, 0, 1}, {0, 1, 2}, {0, -1, 3}), &RenderStatistics::culled},
        NothingCase{"behind_the_camera", Triangle({2, -2, -8}, {2, 2, -8}, {-2, 2, -8}), &RenderStatistics::outside},
        NothingCase{"nearer_than_the_front_plane",
                    Triangle({-0.2f, 0.2f, 0.5f}, {0.2f, 0.2f, 0.5f}, {0.2f, -0.2f, 0.5f}), &RenderStatistics::outside},
        NothingCase{"beyond_the_back_plane", Triangle({-200, 200, 4000}, {200, 200, 4000}, {200, -200, 4000}),
                    &RenderStatistics::outside},
        NothingCase{"off_the_viewport", Triangle({20, 2, 5}, {24, 2, 5}, {24, -2, 5}), &RenderStatistics::outside}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CoverageTest, BehindTheCameraCaseIsFrontFacing) {
    // Otherwise the case above would pass by culling instead of clipping.
    EXPECT_TRUE(raster_test::FrontFacing({2, -2, -8}, {2, 2, -8}, {-2, 2, -8}));
}

TEST(CoverageTest, NothingBeyondTheBackPlaneIsDrawn) {
    Projection projection = View();
    projection.back = 50.0f;
    std::vector<CameraTriangle> floor;
    raster_test::AddQuad(floor, {-30, -1, 100}, {30, -1, 100}, {30, -1, 10}, {-30, -1, 10}, {1, 1, 1});
    RenderPipeline pipeline(RasterDevice::Reference);
    ColorBuffer buffer = raster_test::Filled(kSize, kSize, 0);
    EXPECT_EQ(pipeline.Render(floor, projection, buffer, Dither::Off).clipped, 2);
    // The floor at depth z lies on screen row 32 + 64 / z.
    for (int row = 0; row < kSize; ++row) {
        const double y = row + 0.5;
        const double z = y > 32.0 ? 64.0 / (y - 32.0) : 1e9;
        if (std::abs(z - 50.0) < 0.5 || std::abs(z - 10.0) < 0.1) {
            continue;
        }
        const bool drawn = z < 50.0 && z > 10.0;
        for (int column = 0; column < kSize; ++column) {
            ASSERT_EQ(buffer.At(column, row) != 0, drawn) << "pixel (" << column << ", " << row << "), z " << z;
        }
    }
}

}  // namespace
