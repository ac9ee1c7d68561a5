// Whether a display is there: never without DISPLAY and WAYLAND_DISPLAY, never on the dummy
// driver; and the error box then reports that it could not be shown instead of hanging.

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "render/platform/display_available.h"
#include "render/platform/message_box.h"

namespace {

// Sets or clears an environment variable for the life of the object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value != nullptr) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnv() {
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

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
