// The crowd's limit, with the real binary: U spawns no body beyond it and says so once, and a
// stop signal that comes while a pass spawns thousands of bodies ends the program at once.

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>

#include "tests/support/child_process.h"
#include "tests/support/walker_run.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// count presses of U, in pass 1 and, when split, the rest in pass 3.
std::string Presses(int count, bool split = false) {
    std::string script;
    for (int i = 0; i < count; ++i) script += split && i >= count / 2 ? "3 down 85\n" : "1 down 85\n";
    return script;
}

std::size_t Occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

TEST(CrowdLimitTest, PressesBeyondTheLimitSpawnNothingAndSaySoOnce) {
    const std::string full = "the crowd is full";
    struct Case {
        std::vector<std::string> arguments;
        int presses;
        bool split;
        std::size_t bodies;
    };
    const Case cases[] = {
        {{"--crowd-limit", "40"}, 45, false, 40}, {{"--crowd-limit", "40"}, 45, true, 40},  // the crowd fills in pass 3
        {{"--crowd-limit", "40"}, 40, false, 40},                               // at the limit, nothing to say
        {{"--crowd-limit", "0"}, 5, false, 0},    {{}, 10'005, false, 10'000},  // the game's own limit
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.presses) + " presses, " +
                     (c.arguments.empty() ? "no limit given" : c.arguments[1]));
        std::vector<std::string> arguments{"--headless", "--passes", "4"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const WalkerResult run = RunWalker({arguments, Presses(c.presses, c.split), {}, {}, 300});
        ASSERT_EQ(run.exitStatus, 0) << run.errorOutput;
        EXPECT_EQ(run.dump["npcs"].size(), c.bodies);
        EXPECT_EQ(Occurrences(run.errorOutput, full), c.presses > int(c.bodies) ? 1u : 0u) << run.errorOutput;
        if (c.presses > int(c.bodies)) {
            EXPECT_NE(run.errorOutput.find("it holds " + std::to_string(c.bodies) + " bodies"), std::string::npos)
                << run.errorOutput;
        }
    }
}

// SIGTERM while pass 1 spawns 20,000 bodies: the program ends within a second, with the stop
// signal's status, and its recording leaves the unfinished pass out. When the signal comes at
// the wrong moment (before the pass, or after its spawns) the run is tried again, sooner or later.
TEST(CrowdLimitTest, AStopSignalDuringAPassOfManySpawnsEndsTheProgramWithinASecond) {
    static std::mt19937_64 random(std::random_device{}());
    const fs::path folder = fs::temp_directory_path() / ("walker-crowd-" + std::to_string(random()));
    fs::create_directories(folder);
    std::ofstream(folder / "script.txt") << Presses(20'000);
    auto delay = 400ms;
    bool withinPass = false;
    for (int attempt = 0; attempt < 8 && !withinPass; ++attempt) {
        SCOPED_TRACE("signal after " + std::to_string(delay.count()) + " ms");
        ChildProcess walker = ChildProcess::Exec(
            {std::string(WALKER_BINARY_DIR) + "/walker", "--headless", "--passes", "3", "--crowd-limit", "20000",
             "--script", (folder / "script.txt").string(), "--record", (folder / "recording.txt").string()});
        std::this_thread::sleep_for(delay);
        const auto signalled = std::chrono::steady_clock::now();
        kill(walker.Pid(), SIGTERM);
        const auto status = walker.Wait(20s);
        const auto took = std::chrono::steady_clock::now() - signalled;
        ASSERT_TRUE(walker.HasExited()) << walker.Errors();
        if (walker.Errors().find("the run was stopped within pass 1") != std::string::npos) {
            withinPass = true;
            EXPECT_EQ(status, 128 + SIGTERM) << walker.Errors();
            EXPECT_LT(took, 1s) << walker.Errors();
        } else if (status == 0) {
            delay /= 2;  // the spawns were over
        } else {
            EXPECT_EQ(status, 128 + SIGTERM) << walker.Errors();
            delay *= 2;  // before the first pass
        }
    }
    EXPECT_TRUE(withinPass) << "no signal came within the pass";
    fs::remove_all(folder);
}

}  // namespace
