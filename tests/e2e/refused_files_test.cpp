// The files a command line names, refused before the game writes anything: two options that
// lead to one file, outputs no file can be written to, a named pipe that nothing reads, names
// too long for the file system; and outside text in these messages shown without its control
// bytes and cut to a sensible length.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/walker_run.h"

namespace {

namespace fs = std::filesystem;

bool HasControlBytes(const std::string& text) {
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte < 0x20 && c != '\n') || byte == 0x7f) return true;
    }
    return false;
}

// A folder of this test's own, removed when the test ends; the runs start in it, so that
// relative names ("x.txt", "./x.txt") are its files.
class RefusedFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        static std::mt19937_64 random(std::random_device{}());
        folder_ = fs::temp_directory_path() / ("walker-refused-" + std::to_string(random()));
        fs::create_directories(folder_);
        WriteFile(folder_ / "script.txt", "1 down 85\n2 up 85\n");
    }
    void TearDown() override { fs::remove_all(folder_); }

    // The walker binary run headless in the folder with arguments (relative names are the folder's).
    WalkerResult Run(std::vector<std::string> arguments) const {
        std::vector<std::string> all{"--headless", "--passes", "20"};
        for (auto& argument : arguments) {
            // A name given as "@name" is the folder's file of that name.
            all.push_back(argument.rfind('@', 0) == 0 ? (folder_ / argument.substr(1)).string() : argument);
        }
        return RunWalker({all, "", {}, {}, 30, false});
    }

    fs::path folder_;
};

TEST_F(RefusedFilesTest, EachCommandLineEndsWithItsStatusAndMessageAndLeavesTheFilesAsTheyWere) {
    const std::string longName(300, 'a');
    fs::create_symlink("script.txt", folder_ / "link.txt");
    fs::create_symlink("loop-b", folder_ / "loop-a");
    fs::create_symlink("loop-a", folder_ / "loop-b");
    ASSERT_EQ(::mkfifo((folder_ / "pipe").c_str(), 0600), 0);
    WriteFile(folder_ / "kept.txt", "kept\n");
    struct Case {
        std::vector<std::string> arguments;
        int status;
        std::string message;  // in stderr
    };
    const Case cases[] = {
        // Two options that lead to one file.
        {{"--script", "@script.txt", "--record", "@x.txt", "--dump", "@x.txt"},
         1,
         "command line: --record and --dump name the same file"},
        {{"--record", "@kept.txt", "--screenshot", "@kept.txt"},
         1,
         "command line: --record and --screenshot name the same file"},
        {{"--script", "@script.txt", "--record", "@./script.txt"},
         1,
         "command line: --script and --record name the same file"},
        {{"--script", "@link.txt", "--screenshot", "@script.txt"},
         1,
         "command line: --script and --screenshot name the same file"},
        {{"--script", "@script.txt", "--dump", "@sub/../script.txt"},
         1,
         "command line: --script and --dump name the same file"},
        // A named pipe that nothing reads, refused at once instead of waited on for ever.
        {{"--record", "@pipe"},
         1,
         "--record: " + (folder_ / "pipe").string() + ": is a named pipe (FIFO) that nothing reads"},
        {{"--dump", "@pipe"},
         1,
         "--dump: " + (folder_ / "pipe").string() + ": is a named pipe (FIFO) that nothing reads"},
        // Outputs no file can be written to, named as what they are.
        {{"--record", "@" + longName},
         1,
         "command line: --record: '" + (folder_ / longName).string() + "' is too long a name for a file"},
        {{"--dump", "@" + longName + "/x.json"}, 1, "is too long a name for a file"},
        {{"--record", "@loop-a"},
         1,
         "command line: --record: '" + (folder_ / "loop-a").string() + "' is a loop of symbolic links"},
        {{"--screenshot", "@kept.txt/x.png"}, 1, "a part of the path is a file, not a folder"},
        {{"--dump", "/"}, 1, "command line: --dump: '/' is a folder, not a file"},
        // Control bytes in a name: escaped.
        {{"--record", "@no\x1b]0;owned\x07/x.txt"}, 1, "no\\x1B]0;owned\\x07/x.txt: cannot create the file"},
        // Files that are not the same, and a device that takes writes.
        {{"--script", "@script.txt", "--record", "@rec.txt", "--dump", "/dev/null", "--screenshot", "/dev/null"},
         0,
         ""},
    };
    fs::create_directories(folder_ / "sub");
    for (const Case& c : cases) {
        std::string shown;
        for (const auto& argument : c.arguments) shown += argument.substr(0, 60) + " ";
        SCOPED_TRACE(shown);
        const WalkerResult run = Run(c.arguments);
        EXPECT_EQ(run.exitStatus, c.status) << run.errorOutput;
        EXPECT_NE(run.errorOutput.find(c.message), std::string::npos) << run.errorOutput;
        EXPECT_EQ(run.errorOutput.find("filesystem error"), std::string::npos) << run.errorOutput;
        EXPECT_FALSE(HasControlBytes(run.errorOutput)) << run.errorOutput;
        EXPECT_EQ(ReadFile(folder_ / "script.txt"), "1 down 85\n2 up 85\n") << "the script was written over";
        EXPECT_EQ(ReadFile(folder_ / "kept.txt"), "kept\n") << "a file was written over";
        if (c.status != 0) {
            EXPECT_FALSE(fs::exists(folder_ / "x.txt")) << "an output was written";
        }
    }
}

// Recording fields and the --script name in the replay's messages: escaped, and a long field cut.
TEST_F(RefusedFilesTest, TextFromARecordingIsShownEscapedAndCut) {
    const fs::path good = folder_ / "good.txt";
    const WalkerResult recorded = Run({"--record", good.string()});
    ASSERT_EQ(recorded.exitStatus, 0) << recorded.errorOutput;
    const std::string text = ReadFile(good);
    const auto withVersion = [&](const std::string& version) {
        std::string edited = text;
        const std::size_t at = edited.find("recording walker ") + std::string("recording walker ").size();
        edited.replace(at, edited.find(' ', at) - at, version);
        return edited;
    };
    const std::string hostileName = "rec\x1b[2J.txt";
    WriteFile(folder_ / hostileName, withVersion("1.0.0\x1b]0;owned\x07"));
    WriteFile(folder_ / "long.txt", withVersion(std::string(100000, '9')));
    WriteFile(folder_ / ("cut\x1b[2J.txt"), text.substr(0, text.rfind("end\n")));
    struct Case {
        std::string script;
        int status;
        std::string message;
    };
    const Case cases[] = {
        {hostileName, 1,
         "--script: " + (folder_ / "rec\\x1B[2J.txt").string() +
             ": this recording does not replay here: it was recorded by walker 1.0.0\\x1B]0;owned\\x07,"},
        {"long.txt", 1, "it was recorded by walker " + std::string(40, '9') + "..., this is walker"},
        {"cut\x1b[2J.txt", 0, "--script: " + (folder_ / "cut\\x1B[2J.txt").string() + ": the recording was cut off"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script.substr(0, 40));
        const WalkerResult run = Run({"--script", "@" + c.script});
        EXPECT_EQ(run.exitStatus, c.status) << run.errorOutput;
        EXPECT_NE(run.errorOutput.find(c.message), std::string::npos) << run.errorOutput.substr(0, 2000);
        EXPECT_FALSE(HasControlBytes(run.errorOutput)) << run.errorOutput.substr(0, 2000);
        EXPECT_LT(run.errorOutput.size(), 1000u) << "a field is shown whole";
    }
}

}  // namespace
