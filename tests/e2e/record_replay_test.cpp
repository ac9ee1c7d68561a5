// Recording a session and replaying it, with the real binary: a recorded run replays to the
// same dump, field for field and bit for bit, headless and in a real window; a recording that
// does not fit this program, or is broken, is refused with the file and line, and one that was
// cut off replays its whole passes and says so.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <regex>
#include <sstream>
#include <thread>

#include "tests/support/child_process.h"
#include "tests/support/walker_run.h"
#include "tests/support/x_session.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

fs::path NewFolder() {
    static std::mt19937_64 random(std::random_device{}());
    const fs::path folder = fs::temp_directory_path() / ("walker-replay-" + std::to_string(random()));
    fs::create_directories(folder);
    return folder;
}

nlohmann::json ReadJson(const fs::path& path) { return nlohmann::json::parse(ReadFile(path)); }

// Walks, turns the world on, spawns two bodies, looks right, steps the camera and the arrow.
const char* const kPlay =
    "1 down 38\n30 up 38\n31 down 40\n32 down 85\n40 cursor 420 200\n45 down 85\n50 down 67\n55 down 189\n"
    "60 down 38\n90 up 38\n";

// A headless run of kPlay recorded to the file; its dump and the recording's path.
struct Recorded {
    WalkerResult run;
    fs::path recording;
};

Recorded RecordHeadless(const std::vector<std::string>& extra) {
    Recorded recorded;
    recorded.recording = NewFolder() / "session.txt";
    std::vector<std::string> arguments{"--headless", "--record", recorded.recording.string()};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    recorded.run = RunWalker({arguments, kPlay});
    return recorded;
}

WalkerResult Replay(const fs::path& recording, const std::vector<std::string>& extra = {}) {
    std::vector<std::string> arguments{"--headless", "--script", recording.string()};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    return RunWalker({arguments});
}

// The clock lines win over the step: a run recorded with 7 ms a pass replays with the default
// 16 ms to the same dump; and recording changes nothing in the run itself.
TEST(RecordReplayTest, AHeadlessRecordingReplaysToTheSameDumpWhateverTheStep) {
    const Recorded recorded = RecordHeadless({"--seed", "3", "--passes", "150", "--step-ms", "7"});
    ASSERT_EQ(recorded.run.exitStatus, 0) << recorded.run.errorOutput;
    const std::string text = ReadFile(recorded.recording);
    EXPECT_NE(text.find("\n150 clock 1043\nend\n"), std::string::npos) << text.substr(text.size() - 200);
    EXPECT_NE(text.find("\n32 down 85\n32 clock 217\n"), std::string::npos);

    // The replay, itself recorded: it reads what the recorded run read, so it writes the same file.
    const fs::path again = NewFolder() / "again.txt";
    const WalkerResult replay = Replay(recorded.recording, {"--record", again.string()});
    ASSERT_EQ(replay.exitStatus, 0) << replay.errorOutput;
    EXPECT_EQ(replay.errorOutput, "");
    EXPECT_EQ(replay.dump, recorded.run.dump);
    EXPECT_EQ(replay.dump["pass"], 150);
    EXPECT_EQ(replay.dump["npcs"].size(), 2u);
    EXPECT_EQ(ReadFile(again), text);

    const WalkerResult unrecorded =
        RunWalker({{"--headless", "--seed", "3", "--passes", "150", "--step-ms", "7"}, kPlay});
    EXPECT_EQ(unrecorded.dump, recorded.run.dump);
}

// A pause is recorded as the key that made it (the pause action's code, whatever key the
// player pressed), and the replay pauses alike: the same dump.
TEST(RecordReplayTest, APauseIsRecordedAndReplaysToTheSameDump) {
    const fs::path recording = NewFolder() / "paused.txt";
    const WalkerResult run =
        RunWalker({{"--headless", "--seed", "5", "--passes", "120", "--record", recording.string()},
                   std::string(kPlay) + "35 down 19\n36 cursor 600 20\n70 down 19\n"});
    ASSERT_EQ(run.exitStatus, 0) << run.errorOutput;
    EXPECT_NE(ReadFile(recording).find("\n35 down 19\n"), std::string::npos);
    const WalkerResult replay = Replay(recording);
    ASSERT_EQ(replay.exitStatus, 0) << replay.errorOutput;
    EXPECT_EQ(replay.dump, run.dump);
    const WalkerResult unpaused = RunWalker({{"--headless", "--seed", "5", "--passes", "120"}, kPlay});
    EXPECT_NE(unpaused.dump, run.dump) << "the pause changed nothing";
}

// A replay ends at its recording's last pass; a smaller --passes ends it earlier, and a larger
// one does not run it on at a clock that has no more readings.
TEST(RecordReplayTest, AReplayEndsAtItsLastPassOrAtASmallerPassLimit) {
    const Recorded recorded = RecordHeadless({"--seed", "5", "--passes", "60"});
    ASSERT_EQ(recorded.run.exitStatus, 0) << recorded.run.errorOutput;
    const struct {
        std::vector<std::string> passes;
        int last;
    } cases[] = {{{}, 60},
                 {{"--passes", "500"}, 60},
                 {{"--passes", "61"}, 60},
                 {{"--passes", "60"}, 60},
                 {{"--passes", "25"}, 25}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.passes.empty() ? "no --passes" : c.passes[1]);
        const WalkerResult replay = Replay(recorded.recording, c.passes);
        ASSERT_EQ(replay.exitStatus, 0) << replay.errorOutput;
        EXPECT_EQ(replay.dump["pass"], c.last);
        const WalkerResult live = RunWalker({{"--headless", "--seed", "5", "--passes", std::to_string(c.last)}, kPlay});
        EXPECT_EQ(replay.dump, live.dump);
    }
}

TEST(RecordReplayTest, ARecordFileThatCannotBeWrittenStopsTheRunNamingIt) {
    const fs::path folder = NewFolder();
    const struct {
        std::string path;
        std::string expected;
    } cases[] = {
        {"", "--record needs a file name (it was given '')"},
        {folder.string(), "--record: '" + folder.string() + "' is a folder, not a file"},
        {(folder / "missing" / "session.txt").string(), "--record: " + (folder / "missing" / "session.txt").string() +
                                                            ": cannot create the file (No such file or directory)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const WalkerResult run = RunWalker({{"--headless", "--passes", "2", "--record", c.path}});
        EXPECT_EQ(run.exitStatus, 1);
        EXPECT_NE(run.errorOutput.find(c.expected), std::string::npos) << run.errorOutput;
        EXPECT_TRUE(run.dump.is_null()) << "the game ran";
    }
}

// The bad files, each made from a good recording: refused before the first pass with the
// file (and line) and the reason, or, when cut off, replayed up to the last whole pass.
class BadRecordingTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { good_ = new Recorded(RecordHeadless({"--passes", "60"})); }
    static void TearDownTestSuite() { delete good_; }
    void SetUp() override { ASSERT_EQ(good_->run.exitStatus, 0) << good_->run.errorOutput; }

    // The good recording with the first match of pattern replaced, in a file of its own.
    static fs::path Edited(const std::string& pattern, const std::string& replacement) {
        const std::string text = ReadFile(good_->recording);
        const std::string edited =
            std::regex_replace(text, std::regex(pattern), replacement, std::regex_constants::format_first_only);
        EXPECT_NE(edited, text) << pattern;
        const fs::path path = NewFolder() / "bad.txt";
        WriteFile(path, edited);
        return path;
    }

    static inline Recorded* good_ = nullptr;
};

TEST_F(BadRecordingTest, ARecordingThatDoesNotFitIsRefusedNamingTheMismatch) {
    struct Case {
        const char* name;
        fs::path file;
        std::vector<std::string> extra;
        std::string expected;
    };
    const Case cases[] = {
        {"another data hash",
         Edited("data [0-9a-f]{16}", "data 0123456789abcdef"),
         {},
         "this recording does not replay here: it was recorded with other data (data hash 0123456789abcdef, this "
         "program's data "},
        {"another version",
         Edited("walker [0-9.]+ data", "walker 0.9.1 data"),
         {},
         "this recording does not replay here: it was recorded by walker 0.9.1, this is walker "},
        {"a clock that goes backwards",
         Edited("\n20 clock 304\n", "\n20 clock 200\n"),
         {},
         ":25: the clock goes backwards: 200 ms at pass 20 after 288 ms at pass 19"},
        {"a pass out of order",
         Edited("\n32 down 85\n", "\n33 down 85\n"),
         {},
         ": pass 33 is out of order: the lines here belong to pass 32"},
        {"a seed other than the recording's",
         good_->recording,
         {"--seed", "4"},
         "the recording was made with no --seed, the command line gives --seed 4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const WalkerResult replay = Replay(c.file, c.extra);
        EXPECT_EQ(replay.exitStatus, 1);
        EXPECT_NE(replay.errorOutput.find("--script: " + c.file.string()), std::string::npos) << replay.errorOutput;
        EXPECT_NE(replay.errorOutput.find(c.expected), std::string::npos) << replay.errorOutput;
        EXPECT_TRUE(replay.dump.is_null()) << "the game ran";
    }
}

// The program's own data changed after the recording: the same refusal, from the real files.
TEST_F(BadRecordingTest, ARecordingOfOtherDataIsRefused) {
    const fs::path program = CopyProgramFolder();
    std::ofstream(program / "textures" / "trawa.bmp", std::ios::app | std::ios::binary) << '\0';
    const WalkerResult replay =
        RunWalker({{"--headless", "--script", good_->recording.string()}, "", program / "walker"});
    EXPECT_EQ(replay.exitStatus, 1);
    EXPECT_NE(replay.errorOutput.find("it was recorded with other data"), std::string::npos) << replay.errorOutput;
}

// Cut in the middle of a line, as a crash or a full disk leaves it: the passes whose clock
// line is in replay, exactly as the whole recording's first passes do, and stderr says so.
TEST_F(BadRecordingTest, ACutOffRecordingReplaysItsWholePassesAndSaysSo) {
    const std::string text = ReadFile(good_->recording);
    const std::string cut = text.substr(0, text.find("\n41 clock ") + 6);  // "41 cl"
    const fs::path path = NewFolder() / "cut.txt";
    WriteFile(path, cut);
    const WalkerResult replay = Replay(path);
    ASSERT_EQ(replay.exitStatus, 0) << replay.errorOutput;
    EXPECT_NE(replay.errorOutput.find("--script: " + path.string() +
                                      ": the recording was cut off (it has no end line); it replays up to pass 40, "
                                      "its last whole pass"),
              std::string::npos)
        << replay.errorOutput;
    const WalkerResult first40 = Replay(good_->recording, {"--passes", "40"});
    ASSERT_EQ(first40.exitStatus, 0) << first40.errorOutput;
    EXPECT_EQ(replay.dump["pass"], 40);
    EXPECT_EQ(replay.dump, first40.dump);
}

// A session played live in a real window, driven by xdotool, replays to the same dump
// headless and in a window.
class LiveRecordingTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { session_ = XSession::Start(whyNot_); }
    static void TearDownTestSuite() { session_.reset(); }
    void SetUp() override {
        if (!session_) GTEST_FAIL() << "no X server: " << whyNot_;
    }

    void Xdotool(const std::vector<std::string>& arguments) { EXPECT_EQ(session_->Xdotool(arguments), 0); }

    static inline std::unique_ptr<XSession> session_;
    static inline std::string whyNot_;
};

TEST_F(LiveRecordingTest, APlayedSessionReplaysToTheSameDump) {
    const fs::path folder = NewFolder();
    const fs::path recording = folder / "live.txt";
    ChildProcess walker =
        ChildProcess::Exec({std::string(WALKER_BINARY_DIR) + "/walker", "--no-dialog", "--windowed", "--record",
                            recording.string(), "--dump", (folder / "live.json").string()},
                           session_->Environment());
    const std::string window = session_->WaitForMainLoop(walker.Pid());
    ASSERT_FALSE(window.empty()) << walker.Errors();
    session_->Focus(window);
    // About five seconds of play: walk while looking left and right, then the camera, three
    // bodies, the world on and the arrow.
    Xdotool({"keydown", "Up"});
    std::this_thread::sleep_for(1s);
    for (int dx : {40, 40, 40, -60, -60, -60, 30}) {
        Xdotool({"mousemove_relative", "--", std::to_string(dx), "0"});
        std::this_thread::sleep_for(150ms);
    }
    Xdotool({"keyup", "Up"});
    for (const char* key : {"c", "u", "u", "u", "Down", "minus"}) {
        Xdotool({"key", key});
        std::this_thread::sleep_for(300ms);
    }
    std::this_thread::sleep_for(800ms);
    Xdotool({"key", "Escape"});
    ASSERT_EQ(walker.Wait(20s), 0) << walker.Errors();
    const nlohmann::json live = ReadJson(folder / "live.json");
    EXPECT_EQ(live["npcs"].size(), 3u);
    EXPECT_TRUE(live["worldOn"]);
    const std::string text = ReadFile(recording);
    EXPECT_NE(text.find(" cursor "), std::string::npos) << "no mouse motion was recorded";
    EXPECT_NE(text.find(" down 27\n"), std::string::npos);

    // Headless, recorded again: the same dump, and the same file (the real clock's first
    // reading is seldom 0, so the header's start time of day must not move by it).
    const WalkerResult headless = Replay(recording, {"--record", (folder / "again.txt").string()});
    ASSERT_EQ(headless.exitStatus, 0) << headless.errorOutput;
    EXPECT_EQ(headless.dump, live);
    EXPECT_EQ(ReadFile(folder / "again.txt"), text);

    // In a window too; the pointer resting on the window changes nothing.
    ChildProcess windowed =
        ChildProcess::Exec({std::string(WALKER_BINARY_DIR) + "/walker", "--no-dialog", "--windowed", "--script",
                            recording.string(), "--dump", (folder / "window.json").string()},
                           session_->Environment());
    ASSERT_EQ(windowed.Wait(60s), 0) << windowed.Errors();
    EXPECT_EQ(ReadJson(folder / "window.json"), live);
}

}  // namespace
