// The window, headless: caption, screen size, presenting keeps a copy of the frame, and the
// screenshot is that frame as a PNG, pixel for pixel.

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "render/platform/frame_presenter.h"
#include "render/platform/window.h"
#include "render/raster/color_buffer.h"
#include "tests/support/error_of.h"

namespace {

std::string TempPath(const std::string& name) {
    return (std::filesystem::temp_directory_path() / ("walker_" + std::to_string(getpid()) + "_" + name)).string();
}

// A frame in which every pixel differs from its neighbours and all 565 bits are used.
ColorBuffer PatternFrame() {
    ColorBuffer frame(640, 480);
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) frame.At(x, y) = static_cast<Rgb565>((x * 131 + y * 977) ^ (x << 7));
    }
    frame.At(0, 0) = 0xFFFF;
    frame.At(1, 0) = 0x0000;
    return frame;
}

TEST(WindowTest, HeadlessWindowKeepsCaptionAndScreenSize) {
    Window window(WindowMode::Headless);
    EXPECT_FALSE(window.HasRealDisplay());
    EXPECT_EQ(window.Caption(), "Form1");
    window.SetCaption("412");
    EXPECT_EQ(window.Caption(), "412");
    EXPECT_EQ(window.ScreenWidth(), 640);
    EXPECT_EQ(window.ScreenHeight(), 480);
    EXPECT_FALSE(window.IsMinimized());
    EXPECT_EQ(window.DisplayIndex(), 0);
    window.ShowCursor(true);
}

TEST(WindowTest, PresentKeepsACopyOfTheFrame) {
    Window window(WindowMode::Headless);
    EXPECT_FALSE(window.HasPresentedFrame());
    ColorBuffer frame = PatternFrame();
    window.Present(frame);
    const ColorBuffer presented = frame;
    frame.At(5, 5) ^= 0xFFFF;  // drawing the next frame must not change the kept one
    EXPECT_TRUE(window.HasPresentedFrame());
    EXPECT_EQ(window.LastFrame().Pixels(), presented.Pixels());
}

TEST(WindowTest, ScreenshotReadsBackWithTheSamePixels) {
    Window window(WindowMode::Headless);
    const ColorBuffer frame = PatternFrame();
    window.Present(frame);
    const std::string path = TempPath("shot.png");
    window.SaveScreenshot(path);

    SDL_Surface* loaded = IMG_Load(path.c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB24, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(rgb, nullptr);
    ASSERT_EQ(rgb->w, 640);
    ASSERT_EQ(rgb->h, 480);
    int wrong = 0;
    for (int y = 0; y < 480; ++y) {
        const auto* row = static_cast<const std::uint8_t*>(rgb->pixels) + std::size_t(y) * rgb->pitch;
        for (int x = 0; x < 640; ++x) {
            const Rgb565 back = PackRgb565(row[3 * x], row[3 * x + 1], row[3 * x + 2]);
            if (back != frame.At(x, y) && wrong++ < 5) ADD_FAILURE() << "pixel " << x << ", " << y;
        }
    }
    // Full intensity is 255, not 248: white stays white in the PNG.
    EXPECT_EQ(static_cast<const std::uint8_t*>(rgb->pixels)[0], 255);
    SDL_FreeSurface(rgb);
    std::filesystem::remove(path);
    EXPECT_EQ(wrong, 0);
}

TEST(WindowTest, FailuresNameWhatFailed) {
    Window window(WindowMode::Headless);
    const std::string path = TempPath("nothing_yet.png");
    EXPECT_NE(ErrorOf([&] { window.SaveScreenshot(path); }).find(path + ": no frame has been presented"),
              std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(path));

    EXPECT_NE(ErrorOf([&] { window.Present(ColorBuffer(320, 240)); }).find("a frame of 320 x 240 pixels"),
              std::string::npos);
    EXPECT_FALSE(window.HasPresentedFrame());

    window.Present(PatternFrame());
    const std::string badPath = "/nonexistent-folder/shot.png";
    EXPECT_NE(ErrorOf([&] { window.SaveScreenshot(badPath); }).find("SaveScreenshot: " + badPath), std::string::npos);

    EXPECT_NE(ErrorOf([&] { window.MoveToDisplay(1); }).find("display index 1 is outside 0..0"), std::string::npos);
    EXPECT_NE(ErrorOf([] { Window(WindowMode::Headless, 3); }).find("display index 3"), std::string::npos);
}

TEST(WindowTest, WindowedSizeIsTheLargestMultipleThatFits) {
    struct Case {
        int width;
        int height;
        int scale;
    };
    const Case cases[] = {
        {1920, 1080, 2},                                // 1280 x 960 fits below the panels, 1920 x 1440 does not
        {1366, 768, 1},                                 // 960 high would not fit
        {2560, 1440, 2},                                // 1440 is just the height of 3x, no room for the frame
        {3840, 2160, 4}, {800, 600, 1}, {320, 200, 1},  // a tiny screen still gets the one-to-one window
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Window::WindowedScale(c.width, c.height), c.scale) << c.width << " x " << c.height;
    }
}

// The automatic filter is nearest where the picture is shown at a whole multiple of its size,
// and, where the processor scales it, also where it grows by less than 1.5 times; linear
// elsewhere. A filter that is set is kept.
TEST(WindowTest, TheAutomaticFilterIsNearestAtWholeMultiplesAndSlightGrowthOnTheProcessor) {
    using Scaler = FramePresenter::Scaler;
    constexpr auto kNearest = PresentFilter::Nearest;
    constexpr auto kLinear = PresentFilter::Linear;
    struct Case {
        int frameWidth, frameHeight, areaWidth, areaHeight;
        PresentFilter byGpu, byProcessor;
    };
    const Case cases[] = {
        {640, 480, 1280, 960, kNearest, kNearest},  {1280, 960, 1280, 960, kNearest, kNearest},
        {640, 480, 1920, 1080, kLinear, kLinear},                                                // 2.25 times
        {1280, 960, 1920, 1080, kLinear, kNearest},                                              // 1.125 times
        {1280, 960, 1920, 1440, kLinear, kLinear},                                               // 1.5 times
        {640, 480, 1920, 1440, kNearest, kNearest}, {640, 480, 2000, 1440, kNearest, kNearest},  // bars beside
        {1920, 1440, 1920, 1080, kLinear, kLinear},                                              // made smaller
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.frameWidth) + " x " + std::to_string(c.frameHeight) + " in " +
                     std::to_string(c.areaWidth) + " x " + std::to_string(c.areaHeight));
        EXPECT_EQ(FramePresenter::FilterFor(PresentFilter::Auto, c.frameWidth, c.frameHeight, c.areaWidth, c.areaHeight,
                                            Scaler::Gpu),
                  c.byGpu);
        EXPECT_EQ(FramePresenter::FilterFor(PresentFilter::Auto, c.frameWidth, c.frameHeight, c.areaWidth, c.areaHeight,
                                            Scaler::Processor),
                  c.byProcessor);
        for (const PresentFilter set : {kNearest, kLinear}) {
            for (const Scaler scaler : {Scaler::Gpu, Scaler::Processor}) {
                EXPECT_EQ(
                    FramePresenter::FilterFor(set, c.frameWidth, c.frameHeight, c.areaWidth, c.areaHeight, scaler),
                    set);
            }
        }
    }
    EXPECT_EQ(PresentWayNamed("surface"), PresentWay::Surface);
    EXPECT_EQ(PresentWayNamed("vulkan"), std::nullopt);
    EXPECT_EQ(NameOf(PresentFilter::Linear), "linear");
}

TEST(WindowTest, TheRenderScaleThatFitsIsTheLargestFromOneToFour) {
    struct Case {
        int width;
        int height;
        int scale;
    };
    const Case cases[] = {
        {640, 480, 1},   {1279, 960, 1},  {1280, 960, 2},  {1920, 1080, 2},  // 1920 x 1440 is too high
        {1920, 1440, 3}, {2560, 1440, 3}, {3840, 2160, 4}, {7680, 4320, 4},  // never above 4
        {320, 200, 1},   {0, 0, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Window::ScaleThatFits(c.width, c.height), c.scale) << c.width << " x " << c.height;
    }
    EXPECT_EQ(Window(WindowMode::Headless).FittingScale(), 1);  // the headless window is 640 x 480
}

// A frame at a render scale is presented and kept at its own size, screenshots too; a size
// that is no scale of 640 x 480 is refused.
TEST(WindowTest, FramesAtARenderScaleArePresentedAndKeptAtTheirSize) {
    Window window(WindowMode::Headless);
    for (const int scale : {2, 1, 3}) {
        ColorBuffer frame(640 * scale, 480 * scale);
        frame.At(640 * scale - 1, 480 * scale - 1) = Rgb565(0xF800 + scale);
        window.Present(frame);
        EXPECT_EQ(window.LastFrame().Width(), 640 * scale);
        EXPECT_EQ(window.LastFrame().Pixels(), frame.Pixels());
    }
    const std::string path = TempPath("scaled.png");
    window.SaveScreenshot(path);
    SDL_Surface* loaded = IMG_Load(path.c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    EXPECT_EQ(loaded->w, 1920);
    EXPECT_EQ(loaded->h, 1440);
    SDL_FreeSurface(loaded);
    std::filesystem::remove(path);
    for (const auto& [width, height] : {std::pair{1280, 480}, std::pair{3200, 2400}, std::pair{641, 481}}) {
        EXPECT_NE(ErrorOf([&] {
                      window.Present(ColorBuffer(width, height));
                  }).find("a frame of " + std::to_string(width) + " x " + std::to_string(height) + " pixels"),
                  std::string::npos);
    }
}

}  // namespace
