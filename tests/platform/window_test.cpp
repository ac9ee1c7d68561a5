// The window, headless: caption, screen size, presenting keeps a copy of the frame, and the
// screenshot is that frame as a PNG, pixel for pixel.

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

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
    EXPECT_NE(ErrorOf([&] { window.SaveScreenshot(path); }).find(path + ": no frame has been presented"), std::string::npos);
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
        {1920, 1080, 2},  // 1280 x 960 fits below the panels, 1920 x 1440 does not
        {1366, 768, 1},   // 960 high would not fit
        {2560, 1440, 2},  // 1440 is just the height of 3x, no room for the frame
        {3840, 2160, 4},
        {800, 600, 1},
        {320, 200, 1},    // a tiny screen still gets the one-to-one window
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Window::WindowedScale(c.width, c.height), c.scale) << c.width << " x " << c.height;
    }
}

}  // namespace
