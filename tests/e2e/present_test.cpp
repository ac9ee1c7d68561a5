// Putting the picture on a real screen (Xvfb, 1280 x 1024, with openbox), as a player sees it: every way of
// presenting shows the game's first frame letterboxed on the whole screen, and F11 and
// Alt+Return, pressed for real, switch between full screen and a window and back while the game
// goes on.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/walker_run.h"
#include "tests/support/x_session.h"

namespace {

using namespace std::chrono_literals;

class PresentTest : public ::testing::Test {
protected:
    // A desktop's screen, with a window manager: it is what makes a window full screen.
    static void SetUpTestSuite() {
        session_ = XSession::Start(whyNot_, "1280x1024");
        if (session_ && !session_->StartWindowManager(whyNot_)) session_.reset();
    }
    static void TearDownTestSuite() { session_.reset(); }
    void SetUp() override {
        if (!session_) GTEST_SKIP() << "no X server: " << whyNot_;
    }

    ChildProcess StartWalker(const std::vector<std::string>& arguments) {
        std::vector<std::string> argv{std::string(WALKER_BINARY_DIR) + "/walker", "--no-dialog", "--no-config"};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        return ChildProcess::Exec(argv, session_->Environment());
    }

    Picture Screenshot(const std::string& name) {
        const auto folder = std::filesystem::path(WALKER_BINARY_DIR) / "window_screenshots";
        std::filesystem::create_directories(folder);
        const auto path = folder / (name + ".png");
        EXPECT_TRUE(session_->Screenshot(path.string()));
        return Picture(path);
    }

    // The window's size, from xdotool.
    std::pair<int, int> SizeOf(const std::string& window) {
        std::string output;
        session_->Xdotool({"getwindowgeometry", "--shell", window}, &output);
        const auto read = [&output](const std::string& name) {
            const auto at = output.find(name + "=");
            return at == std::string::npos ? -1 : std::stoi(output.substr(at + name.size() + 1));
        };
        return {read("WIDTH"), read("HEIGHT")};
    }

    static inline std::unique_ptr<XSession> session_;
    static inline std::string whyNot_;
};

bool IsGround(const Rgb& c) { return c.g > 40 && c.g > c.r && c.g > c.b; }
bool IsBlack(const Rgb& c) { return c.r < 8 && c.g < 8 && c.b < 8; }

// Full screen at 1280 x 1024: the picture (auto scale 2: 1280 x 960) fills the width, with black
// bars of 32 rows above and below, and the ground of the first frame across its bottom.
TEST_F(PresentTest, EveryWayOfPresentingShowsTheFirstFrameLetterboxed) {
    for (const char* way : {"auto", "surface", "software", "gl", "gles"}) {
        SCOPED_TRACE(way);
        ChildProcess walker = StartWalker({"--present", way});
        const std::string window = session_->WaitForMainLoop(walker.Pid());
        ASSERT_FALSE(window.empty()) << walker.Errors();
        std::this_thread::sleep_for(500ms);
        const Picture shot = Screenshot(std::string("present_") + way);
        ASSERT_EQ(shot.Width(), 1280);
        EXPECT_EQ(shot.Count(0, 0, 1280, 30, IsBlack), 1280 * 30) << "the bar above";
        EXPECT_EQ(shot.Count(0, 994, 1280, 1024, IsBlack), 1280 * 30) << "the bar below";
        EXPECT_GT(shot.Count(0, 820, 1280, 990, IsGround), 1280 * 170 * 9 / 10) << "the ground";
        session_->Xdotool({"key", "--window", window, "Escape"});
        EXPECT_EQ(walker.Wait(20s), 0) << walker.Errors();
    }
}

TEST_F(PresentTest, F11AndAltReturnSwitchBetweenFullScreenAndAWindow) {
    ChildProcess walker = StartWalker({});
    std::string window = session_->WaitForMainLoop(walker.Pid());
    ASSERT_FALSE(window.empty()) << walker.Errors();
    session_->Focus(window);
    // Each switch is awaited until the window has its new size.
    const auto awaitSize = [&](int width, int height) {
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        std::pair<int, int> size;
        while (std::chrono::steady_clock::now() < deadline) {
            window = session_->WaitForMainLoop(walker.Pid());
            size = SizeOf(window);
            if (size == std::pair{width, height}) return true;
            std::this_thread::sleep_for(100ms);
        }
        ADD_FAILURE() << "the window is " << size.first << " x " << size.second << ", not " << width << " x " << height;
        return false;
    };
    EXPECT_TRUE(awaitSize(1280, 1024));
    session_->Xdotool({"key", "--window", window, "F11"});
    EXPECT_TRUE(awaitSize(1280, 960)) << "a window of the windowed start's size";
    session_->Focus(window);
    session_->Xdotool({"key", "--window", window, "alt+Return"});
    EXPECT_TRUE(awaitSize(1280, 1024)) << "full screen again";
    session_->Xdotool({"key", "--window", window, "Escape"});
    EXPECT_EQ(walker.Wait(20s), 0) << walker.Errors();
}

}  // namespace
