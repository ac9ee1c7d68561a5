// Whether a display is there: never without DISPLAY and WAYLAND_DISPLAY, never on the dummy
// driver; and the error box then reports that it could not be shown instead of hanging.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "render/platform/display_available.h"
#include "render/platform/message_box.h"
#include "tests/support/scoped_env.h"

namespace {

TEST(DisplayAvailableTest, NoDisplayVariablesMeansNoDisplay) {
    const ScopedEnv display("DISPLAY", nullptr);
    const ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
    EXPECT_FALSE(DisplayAvailable());
    EXPECT_FALSE(MessageBox("Walker", "no display to show this on"));
}

TEST(DisplayAvailableTest, TheDummyDriverIsNoDisplay) {
    const ScopedEnv display("DISPLAY", ":0");
    const ScopedEnv driver("SDL_VIDEODRIVER", "dummy");
    EXPECT_FALSE(DisplayAvailable());
    EXPECT_FALSE(MessageBox("Walker", "the dummy driver shows nothing"));
}

TEST(DisplayAvailableTest, AnUnreachableXServerIsNoDisplay) {
    const ScopedEnv display("DISPLAY", ":97531");
    const ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
    const ScopedEnv driver("SDL_VIDEODRIVER", "x11");
    EXPECT_FALSE(DisplayAvailable());
}

}  // namespace
