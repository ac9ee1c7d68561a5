// The window on a real X11 or Wayland display: skipped on the dummy driver that the test suite
// uses; run it by hand with a display, e.g.
//   xvfb-run -a env -u SDL_VIDEODRIVER ./test_platform --gtest_filter='RealDisplayTest.*'

#include <SDL.h>
#include <gtest/gtest.h>

#include "render/platform/display_available.h"
#include "render/platform/window.h"
#include "render/raster/color_buffer.h"

namespace {

TEST(RealDisplayTest, AWindowShowsFramesAndHoldsTheMouseForRelativeMotion) {
    if (!DisplayAvailable()) GTEST_SKIP() << "no display (DISPLAY, WAYLAND_DISPLAY, or the dummy driver)";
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

    ColorBuffer frame(640, 480);
    frame.At(320, 240) = 0xF800;
    for (int i = 0; i < 3; ++i) window.Present(frame);
    EXPECT_EQ(window.LastFrame().At(320, 240), 0xF800);
}

}  // namespace
