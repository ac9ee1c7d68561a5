// The render scale as a player sets it: the picture at 1, 2 and 3 times 640 x 480 is the same
// scene, sharper, and nothing the game computes changes. A seeded run gives the same dump at
// every scale, and both devices draw the same pixels at each.

#include <gtest/gtest.h>

#include <string>

#include "tests/support/walker_run.h"

namespace {

const std::string kScript = std::string(WALKER_SOURCE_DIR) + "/tools/screenshot_script.txt";

WalkerResult SeededRun(int scale, const char* device, const char* passes = "300") {
    return RunWalker({{"--headless", "--seed", "4", "--passes", passes, "--script", kScript, "--device", device,
                       "--scale", std::to_string(scale)}});
}

class RenderScaleTest : public ::testing::TestWithParam<int> {};

TEST_P(RenderScaleTest, ASeededRunDumpsAsAtScaleOneAndBothDevicesDrawTheSamePixels) {
    const int scale = GetParam();
    const auto atOne = SeededRun(1, "threaded");
    ASSERT_EQ(atOne.exitStatus, 0) << atOne.errorOutput;
    const auto reference = SeededRun(scale, "reference");
    const auto threaded = SeededRun(scale, "threaded");
    ASSERT_EQ(reference.exitStatus, 0) << reference.errorOutput;
    ASSERT_EQ(threaded.exitStatus, 0) << threaded.errorOutput;
    EXPECT_EQ(reference.dump, atOne.dump) << "the reference device at scale " << scale;
    EXPECT_EQ(threaded.dump, atOne.dump) << "the threaded device at scale " << scale;
    const Picture a(reference.screenshot);
    const Picture b(threaded.screenshot);
    EXPECT_EQ(a.Width(), 640 * scale);
    EXPECT_EQ(a.Height(), 480 * scale);
    EXPECT_EQ(b.Width(), 640 * scale);
    EXPECT_EQ(a.DifferingPixels(b), 0);
}

INSTANTIATE_TEST_SUITE_P(Scales, RenderScaleTest, ::testing::Values(1, 2, 3),
                         [](const auto& info) { return "Scale" + std::to_string(info.param); });

// The first frame at scale 2: the red zeros at (40, 40) and (40, 80), twice as large, black sky.
TEST(RenderScale, TheFirstFrameAtScaleTwoShowsTheOverlayTwiceAsLarge) {
    const auto run = SeededRun(2, "threaded", "1");
    ASSERT_EQ(run.exitStatus, 0) << run.errorOutput;
    const Picture shot(run.screenshot);
    const auto isRed = [](const Rgb& c) { return c.r > 150 && c.g < 60 && c.b < 60; };
    EXPECT_GT(shot.Count(40, 40, 64, 72, isRed), 40);
    EXPECT_GT(shot.Count(40, 80, 64, 112, isRed), 40);
    EXPECT_EQ(shot.Count(80, 40, 240, 120, isRed), 0);
}

TEST(RenderScale, AutoIsTheLargestScaleThatFitsAndABadScaleIsRefused) {
    // The headless screen is the window itself, 640 x 480: auto is 1.
    const auto automatic = RunWalker({{"--headless", "--passes", "1", "--scale", "auto"}});
    ASSERT_EQ(automatic.exitStatus, 0) << automatic.errorOutput;
    EXPECT_EQ(Picture(automatic.screenshot).Width(), 640);
    for (const char* bad : {"0", "5", "two", "1.5"}) {
        const auto run = RunWalker({{"--headless", "--passes", "1", "--scale", bad}});
        EXPECT_EQ(run.exitStatus, 1) << bad;
        EXPECT_NE(run.errorOutput.find("--scale must be auto or a whole number from 1 to 4"), std::string::npos)
            << run.errorOutput;
    }
}

}  // namespace
