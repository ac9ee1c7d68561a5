// What a run writes at its end: a write that fails is reported and gives status 1, and it
// never keeps the other output from being written.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "tests/support/walker_run.h"

namespace {

// A folder of this test's own, removed when the test ends.
class Output : public ::testing::Test {
protected:
    void SetUp() override { std::filesystem::create_directories(folder_); }
    void TearDown() override { std::filesystem::remove_all(folder_); }
    std::filesystem::path Scratch(const std::string& name) const { return folder_ / name; }

    // The process id keeps test processes running at the same time out of each other's folders.
    // Tests within one process get the same path, so each relies on TearDown having emptied it for
    // the next.
    const std::filesystem::path folder_ =
        std::filesystem::temp_directory_path() / ("walker-output-" + std::to_string(::getpid()));
};

TEST_F(Output, AFailedWriteIsReportedAndTheOtherOutputIsStillWritten) {
    const auto png = Scratch("shot.png");
    const auto json = Scratch("dump.json");
    struct Case {
        std::string screenshot, dump;
        bool screenshotFails, dumpFails;
    };
    // On Linux /dev/full opens normally but fails every write with "No space left on device", so
    // the failure comes while writing, not on opening. The last case fails both outputs: both
    // messages must appear, so the first failure may not end the run early.
    const Case cases[] = {
        {"/dev/full", json.string(), true, false},
        {png.string(), "/dev/full", false, true},
        {"/dev/full", "/dev/full", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screenshot + " " + c.dump);
        // Both files go before each run, so a file read below can only come from this case.
        std::filesystem::remove(png);
        std::filesystem::remove(json);
        const auto run = RunWalker(
            {{"--headless", "--passes", "3", "--screenshot", c.screenshot, "--dump", c.dump}, "", {}, {}, 120, false});
        EXPECT_EQ(run.exitStatus, 1);
        const std::string fullDisk = "SaveScreenshot: /dev/full: cannot write the file (No space left on device)";
        // Comparing with the flag checks both directions: the message must be there when the write
        // fails and absent when it succeeds.
        EXPECT_EQ(run.errorOutput.find(fullDisk) != std::string::npos, c.screenshotFails) << run.errorOutput;
        EXPECT_EQ(run.errorOutput.find("--dump: " + c.dump + ": cannot") != std::string::npos, c.dumpFails)
            << run.errorOutput;
        if (!c.screenshotFails) {
            EXPECT_EQ(Picture(png).Width(), 640);
        }
        if (!c.dumpFails) {
            std::ifstream file(json);
            // The dump must parse as whole JSON and hold the last pass, 3 for --passes 3.
            EXPECT_EQ(nlohmann::json::parse(file).at("pass"), 3);
        }
    }
}

// The counterpart to the failing cases: status 1 there means something only if good writes give 0.
TEST_F(Output, WritesThatSucceedEndWithStatusZero) {
    const auto png = Scratch("good.png");
    const auto json = Scratch("good.json");
    const auto run = RunWalker({{"--headless", "--passes", "2", "--screenshot", png.string(), "--dump", json.string()},
                                "",
                                {},
                                {},
                                120,
                                false});
    EXPECT_EQ(run.exitStatus, 0) << run.errorOutput;
    EXPECT_EQ(Picture(png).Height(), 480);
    std::ifstream file(json);
    EXPECT_EQ(nlohmann::json::parse(file).at("pass"), 2);
}

}  // namespace
