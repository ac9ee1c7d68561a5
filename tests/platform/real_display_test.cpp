// The window on a real X display: a private Xvfb server that the suite starts, in place of the
// dummy driver that the other tests run on. Without Xvfb (or xdotool and import, which the
// test set brings with it) the test fails and says what is missing.

#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "render/platform/display_available.h"
#include "render/platform/window.h"
#include "render/raster/color_buffer.h"
#include "tests/support/scoped_env.h"
#include "tests/support/walker_run.h"
#include "tests/support/x_session.h"

namespace {

constexpr std::uint16_t kRed = 0xF800;  // RGB565
constexpr std::uint16_t kBlue = 0x001F;

class RealDisplayTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { session_ = XSession::Start(whyNot_); }
    static void TearDownTestSuite() { session_.reset(); }
    void SetUp() override {
        if (!session_) GTEST_FAIL() << "the real-display test needs a private X server: " << whyNot_;
        // SDL reads these when video starts: a video subsystem still running would be on
        // another driver.
        ASSERT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u) << "SDL video already runs on " << SDL_GetCurrentVideoDriver();
        display_ = std::make_unique<ScopedEnv>("DISPLAY", session_->Display().c_str());
        wayland_ = std::make_unique<ScopedEnv>("WAYLAND_DISPLAY", nullptr);
        driver_ = std::make_unique<ScopedEnv>("SDL_VIDEODRIVER", "x11");
    }

    static inline std::unique_ptr<XSession> session_;
    static inline std::string whyNot_;
    std::unique_ptr<ScopedEnv> display_, wayland_, driver_;
};

TEST_F(RealDisplayTest, AWindowShowsFramesAndHoldsTheMouseForRelativeMotion) {
    ASSERT_TRUE(DisplayAvailable());
    Window window(WindowMode::Windowed);
    EXPECT_TRUE(window.HasRealDisplay());
    EXPECT_TRUE(SDL_GetRelativeMouseMode());
    SDL_Window* sdlWindow = SDL_GetWindowFromID(1);
    ASSERT_NE(sdlWindow, nullptr);
    int width = 0, height = 0;
    SDL_GetWindowSize(sdlWindow, &width, &height);
    EXPECT_EQ(width % 640, 0);
    EXPECT_EQ(width * 3, height * 4);  // a whole multiple of 640 x 480
    EXPECT_STREQ(SDL_GetWindowTitle(sdlWindow), "Form1");
    window.SetCaption("320");
    EXPECT_STREQ(SDL_GetWindowTitle(sdlWindow), "320");

    // A red frame with a blue right half reaches the screen, the halves where they belong.
    ColorBuffer frame(640, 480);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) frame.At(x, y) = x < 320 ? kRed : kBlue;
    for (int i = 0; i < 3; ++i) window.Present(frame);
    EXPECT_EQ(window.LastFrame().At(320, 240), kBlue);

    const auto path = std::filesystem::path(WALKER_BINARY_DIR) / "real_display.png";
    ASSERT_TRUE(session_->Screenshot(path.string()));
    const Picture screen(path);
    int left = 0, top = 0;
    SDL_GetWindowPosition(sdlWindow, &left, &top);
    const int right = std::min(left + width, screen.Width()), bottom = std::min(top + height, screen.Height());
    const int middle = left + width / 2;
    ASSERT_LT(left, middle);
    ASSERT_LT(top, bottom);
    const int red = screen.Count(left, top, middle, bottom, [](Rgb p) { return p.r > 240 && p.g < 16 && p.b < 16; });
    const int blue = screen.Count(middle, top, right, bottom, [](Rgb p) { return p.r < 16 && p.g < 16 && p.b > 240; });
    const int halfArea = (middle - left) * (bottom - top);
    EXPECT_GT(red, halfArea * 9 / 10) << "the left half of the window at " << left << ", " << top << " on " << path;
    EXPECT_GT(blue, (right - middle) * (bottom - top) * 9 / 10) << "the right half on " << path;
}

}  // namespace
