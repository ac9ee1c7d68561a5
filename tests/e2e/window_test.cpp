// The game in a real window on a private X server, driven by real key presses (xdotool):
// the driver dialog first, then the game window "Form1", walking, and the ways out.

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

#include "tests/support/child_process.h"
#include "tests/support/send_close_request.h"
#include "tests/support/walker_run.h"
#include "tests/support/x_session.h"

namespace {

using namespace std::chrono_literals;

const std::string kDialogCaption = "Выберите драйвер";

class WindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { session_ = XSession::Start(whyNot_); }
    static void TearDownTestSuite() { session_.reset(); }
    void SetUp() override {
        if (!session_) GTEST_FAIL() << "no X server: " << whyNot_;
    }

    ChildProcess StartWalker(const std::vector<std::string>& arguments) {
        std::vector<std::string> argv{std::string(WALKER_BINARY_DIR) + "/walker"};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        return ChildProcess::Exec(argv, session_->Environment());
    }

    std::filesystem::path ScreenshotPath(const std::string& name) {
        const auto folder = std::filesystem::path(WALKER_BINARY_DIR) / "window_screenshots";
        std::filesystem::create_directories(folder);
        return folder / (name + ".png");
    }

    static inline std::unique_ptr<XSession> session_;
    static inline std::string whyNot_;
};

// The CPU time (user and system) process pid has used so far, in seconds.
double CpuSeconds(int pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    std::istringstream fields(text.substr(text.rfind(')') + 2));  // after the command name
    std::string field;
    double ticks = 0;
    for (int index = 3; fields >> field && index <= 15; ++index) {
        if (index >= 14) ticks += std::stod(field);  // utime, stime
    }
    return ticks / double(sysconf(_SC_CLK_TCK));
}

// "walker: N passes in T s, R passes/s" from --stats.
struct PaceReport {
    int passes = 0;
    double seconds = 0;
    double busyMs = 0;  // the mean time of a pass's own work, all but the pacer's wait
};
std::optional<PaceReport> ReadPace(const std::string& errors) {
    std::smatch match;
    if (!std::regex_search(errors, match, std::regex(R"(walker: (\d+) passes in ([0-9.]+) s)"))) return std::nullopt;
    PaceReport report{std::stoi(match[1]), std::stod(match[2])};
    const std::regex step(R"((\w+) +mean +([0-9.]+) ms)");
    for (auto it = std::sregex_iterator(errors.begin(), errors.end(), step); it != std::sregex_iterator(); ++it) {
        if ((*it)[1] != "wait") report.busyMs += std::stod((*it)[2]);
    }
    return report;
}

// The game window's caption is "Form1" until the mouse look writes the cursor's x into it.
bool IsGameCaption(const std::string& caption) {
    return caption == "Form1" || (!caption.empty() && caption.find_first_not_of("0123456789-") == std::string::npos);
}

TEST_F(WindowTest, TheGameWindowOpensWalksOnTheUpArrowAndEndsOnEscape) {
    ChildProcess walker = StartWalker({"--no-dialog"});
    // The first caption the game's window shows is the game's own. The window may be found a
    // moment before the game names it, and a slow start (a sanitizer build) may show others first.
    std::string first, caption;
    const auto named = std::chrono::steady_clock::now() + 20s;
    while (caption.empty() && std::chrono::steady_clock::now() < named) {
        first = session_->FindWindowOf(walker.Pid(), 1s);
        if (!first.empty()) caption = session_->NameOf(first);
        if (caption.empty()) std::this_thread::sleep_for(50ms);
    }
    ASSERT_FALSE(first.empty()) << walker.Errors();
    EXPECT_TRUE(IsGameCaption(caption)) << caption;
    const std::string window = session_->WaitForMainLoop(walker.Pid());
    ASSERT_FALSE(window.empty()) << walker.Errors();
    session_->Focus(window);
    const auto before = ScreenshotPath("game_before_walking");
    ASSERT_TRUE(session_->Screenshot(before.string()));
    // Up held until the picture changes: the man walks (his first step puts him on the ground
    // below), and the camera follows him.
    const Picture beforePicture(before);
    const auto after = ScreenshotPath("game_after_walking");
    EXPECT_EQ(session_->Xdotool({"keydown", "Up"}), 0);
    int differing = 0;
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (differing <= 1000 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(100ms);
        ASSERT_TRUE(session_->Screenshot(after.string()));
        differing = beforePicture.DifferingPixels(Picture(after));
    }
    EXPECT_EQ(session_->Xdotool({"keyup", "Up"}), 0);
    EXPECT_GT(differing, 1000);
    EXPECT_EQ(session_->Xdotool({"key", "Escape"}), 0);
    EXPECT_EQ(walker.Wait(20s), 0) << walker.Errors();
}

TEST_F(WindowTest, TheDialogComesFirstAndItsChoiceStartsTheGame) {
    ChildProcess walker = StartWalker({});
    const std::string dialog = session_->FindWindow(kDialogCaption);
    ASSERT_FALSE(dialog.empty()) << walker.Errors();
    session_->Focus(dialog);
    ASSERT_TRUE(session_->Screenshot(ScreenshotPath("dialog").string()));
    // The focus is on the device list: Down selects the first device, Enter runs OK.
    EXPECT_EQ(session_->Xdotool({"key", "Down", "Return"}), 0);
    ASSERT_TRUE(session_->WaitUntilGone(kDialogCaption)) << "the dialog stays open";
    const std::string game = session_->WaitForMainLoop(walker.Pid());
    ASSERT_FALSE(game.empty()) << walker.Errors();
    session_->Focus(game);
    EXPECT_EQ(session_->Xdotool({"key", "Escape"}), 0);
    EXPECT_EQ(walker.Wait(20s), 0) << walker.Errors();
}

TEST_F(WindowTest, CancelAnsweredYesEndsTheProgramWithoutAGameWindow) {
    ChildProcess walker = StartWalker({});
    const std::string dialog = session_->FindWindow(kDialogCaption);
    ASSERT_FALSE(dialog.empty()) << walker.Errors();
    session_->Focus(dialog);
    // Tab from the list to Cancel, press it; the question box takes Enter for its Yes.
    EXPECT_EQ(session_->Xdotool({"mousemove", "--window", dialog, "96", "172", "click", "1"}), 0);
    const std::string question = session_->FindWindow("Выбор устройства");
    ASSERT_FALSE(question.empty()) << walker.Errors();
    session_->Focus(question);
    EXPECT_EQ(session_->Xdotool({"key", "alt+y"}), 0);
    EXPECT_EQ(walker.Wait(20s), 0) << walker.Errors();
    EXPECT_FALSE(session_->HasWindow("Form1"));
    EXPECT_EQ(walker.Errors().find("Form1"), std::string::npos);
}

TEST_F(WindowTest, ClosingTheWindowByItsFrameEndsTheGame) {
    ChildProcess walker = StartWalker({"--no-dialog", "--windowed"});
    const std::string window = session_->WaitForMainLoop(walker.Pid());
    ASSERT_FALSE(window.empty()) << walker.Errors();
    EXPECT_EQ(SendCloseRequest(session_->Display(), std::stoul(window)), "");
    EXPECT_EQ(walker.Wait(20s), 0) << walker.Errors();
}

TEST_F(WindowTest, AnErrorIsShownInABoxThenTheProgramEndsWithStatusOne) {
    const auto folder = CopyProgramFolder();
    std::filesystem::remove(folder / "textures" / "papa.bmp");
    std::vector<std::string> argv{(folder / "walker").string(), "--no-dialog"};
    ChildProcess walker = ChildProcess::Exec(argv, session_->Environment());
    const std::string box = session_->FindWindow("Walker");
    ASSERT_FALSE(box.empty()) << walker.Errors();
    ASSERT_TRUE(session_->Screenshot(ScreenshotPath("error_box").string()));
    EXPECT_FALSE(walker.Wait(300ms).has_value()) << "the program waits for the box to be closed";
    session_->Focus(box);
    EXPECT_EQ(session_->Xdotool({"key", "Return"}), 0);
    EXPECT_EQ(walker.Wait(20s), 1);
    EXPECT_NE(walker.Errors().find("papa.bmp"), std::string::npos) << walker.Errors();
}

// The main loop keeps the pace it is given whatever the display does: at 60 passes a second
// three seconds show 170 to 190 passes. At 30, slower than the display's own refresh, the
// pace is the loop's and not the display's.
TEST_F(WindowTest, AWindowKeepsThePaceItIsGiven) {
    for (const int fps : {60, 30}) {
        ChildProcess walker = StartWalker({"--no-dialog", "--windowed", "--fps", std::to_string(fps), "--stats"});
        ASSERT_FALSE(session_->WaitForMainLoop(walker.Pid()).empty()) << walker.Errors();
        std::this_thread::sleep_for(3s);
        kill(walker.Pid(), SIGTERM);
        EXPECT_EQ(walker.Wait(20s), 128 + SIGTERM) << walker.Errors();
        const auto pace = ReadPace(walker.Errors());
        ASSERT_TRUE(pace) << walker.Errors();
        ASSERT_GE(pace->seconds, 3.0) << walker.Errors();
        const double perThreeSeconds = 3.0 * pace->passes / pace->seconds;
        // The pace is reached only where a pass's work leaves room in its share of the second (a
        // sanitizer build on a busy machine may not): never faster than the pace, always.
        if (pace->busyMs * 2.0 <= 1000.0 / fps) {
            EXPECT_GE(perThreeSeconds, fps * 3 * 17 / 18) << "--fps " << fps << ": " << walker.Errors();
        }
        EXPECT_LE(perThreeSeconds, fps * 3 * 19 / 18) << "--fps " << fps << ": " << walker.Errors();
    }
}

// A hidden (unmapped) window sleeps out its passes instead of drawing or presenting them: under
// a tenth of a core over three seconds. The world goes on meanwhile, at the same pace.
// A loop that spins uses the whole 3 s; a sanitizer build's passes cost more while they sleep.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr double kHiddenCpuSeconds = 0.9;
#else
constexpr double kHiddenCpuSeconds = 0.3;
#endif

TEST_F(WindowTest, AHiddenWindowSleepsButKeepsThePace) {
    ChildProcess walker = StartWalker({"--no-dialog", "--windowed", "--stats"});
    const std::string window = session_->WaitForMainLoop(walker.Pid());
    ASSERT_FALSE(window.empty()) << walker.Errors();
    EXPECT_EQ(session_->Xdotool({"windowunmap", "--sync", window}), 0);
    std::this_thread::sleep_for(500ms);
    const double before = CpuSeconds(walker.Pid());
    std::this_thread::sleep_for(3s);
    const double used = CpuSeconds(walker.Pid()) - before;
    EXPECT_LT(used, kHiddenCpuSeconds) << "CPU seconds in 3 s while hidden";
    kill(walker.Pid(), SIGTERM);
    EXPECT_EQ(walker.Wait(20s), 128 + SIGTERM) << walker.Errors();
    const auto pace = ReadPace(walker.Errors());
    ASSERT_TRUE(pace) << walker.Errors();
    EXPECT_NEAR(pace->passes / pace->seconds, 60.0, 4.0) << walker.Errors();
}

TEST_F(WindowTest, F12WritesTheShownFrameAsA640By480Png) {
    const auto home = std::filesystem::temp_directory_path() / ("walker-window-f12-" + std::to_string(::getpid()));
    std::filesystem::remove_all(home);
    std::filesystem::create_directories(home / "Pictures");
    std::vector<std::string> argv{std::string(WALKER_BINARY_DIR) + "/walker", "--no-dialog"};
    auto environment = session_->Environment();
    environment.push_back("HOME=" + home.string());
    environment.push_back("XDG_CONFIG_HOME=" + home.string());
    environment.push_back("XDG_PICTURES_DIR=" + (home / "Pictures").string());
    ChildProcess walker = ChildProcess::Exec(argv, environment);
    const std::string window = session_->WaitForMainLoop(walker.Pid());
    ASSERT_FALSE(window.empty()) << walker.Errors();
    session_->Focus(window);
    EXPECT_EQ(session_->Xdotool({"key", "F12"}), 0);
    ASSERT_TRUE(walker.PumpUntil([&] { return walker.Output().find(".png\n") != std::string::npos; }, 10s))
        << walker.Errors();
    const std::filesystem::path saved = walker.Output().substr(0, walker.Output().find('\n'));
    EXPECT_EQ(saved.parent_path(), home / "Pictures");
    const Picture shot(saved);
    EXPECT_EQ(shot.Width(), 640);
    EXPECT_EQ(shot.Height(), 480);
    EXPECT_EQ(session_->Xdotool({"key", "Escape"}), 0);
    EXPECT_EQ(walker.Wait(20s), 0) << walker.Errors();
    std::filesystem::remove_all(home);
}

// Ctrl+C (SIGINT) and kill (SIGTERM) end the program within a second, from the dialog as from
// the game, with the status a shell expects of them.
TEST_F(WindowTest, SignalsEndTheDialogAndTheGameWithinASecond) {
    for (const int signal : {SIGTERM, SIGINT}) {
        ChildProcess inDialog = StartWalker({});
        ASSERT_FALSE(session_->FindWindow(kDialogCaption).empty()) << inDialog.Errors();
        kill(inDialog.Pid(), signal);
        EXPECT_EQ(inDialog.Wait(1s), 128 + signal) << "the dialog, signal " << signal << ": " << inDialog.Errors();
        ASSERT_TRUE(session_->WaitUntilGone(kDialogCaption));

        ChildProcess inGame = StartWalker({"--no-dialog"});
        ASSERT_FALSE(session_->WaitForMainLoop(inGame.Pid()).empty()) << inGame.Errors();
        kill(inGame.Pid(), signal);
        EXPECT_EQ(inGame.Wait(1s), 128 + signal) << "the game, signal " << signal << ": " << inGame.Errors();
    }
}

}  // namespace
