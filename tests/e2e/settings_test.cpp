// The settings file as a player uses it: the default one read at start, the command line over
// it, --config naming another, --no-config reading none, a bad line stopping the start with the
// file and line, and --write-config writing what is in force without replacing a file.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/walker_run.h"

namespace {

namespace fs = std::filesystem;

// Each test here makes a ConfigHome, a temporary folder handed to the program as XDG_CONFIG_HOME,
// runs the binary through RunWalker and judges the settings by their effects: the screenshot's
// width (640 times the scale), the exit status, the messages or the written file. The folder is
// emptied on construction and removed on destruction, so the object must outlive the runs that use
// its Environment(). Within a test the runs share one WalkerRunOptions: only the arguments change,
// and the environment still leads to the same folder.
struct ConfigHome {
    // The process id keeps test programs running side by side apart; within one process the name
    // is the same each time, so two ConfigHome objects must not live at once.
    fs::path folder = fs::temp_directory_path() / ("walker-config-" + std::to_string(::getpid()));
    ConfigHome() {
        fs::remove_all(folder);
        fs::create_directories(folder / "walker");
    }
    ~ConfigHome() { fs::remove_all(folder); }
    // The temporary stream is closed at the end of the statement, so the text is in the file
    // before a run starts.
    void Write(const std::string& text) const { std::ofstream(folder / "walker" / "walker.conf") << text; }
    std::string Environment() const { return "XDG_CONFIG_HOME=" + folder.string(); }
};

int WidthOf(const WalkerResult& run) { return Picture(run.screenshot).Width(); }

TEST(Settings, TheFileIsReadAtStartAndTheCommandLineWinsOverIt) {
    const ConfigHome home;
    home.Write("# two times\nscale = 2\n");
    WalkerRunOptions options{{"--headless", "--passes", "1"}};
    options.environment = {home.Environment()};
    const auto fromFile = RunWalker(options);
    ASSERT_EQ(fromFile.exitStatus, 0) << fromFile.errorOutput;
    EXPECT_EQ(WidthOf(fromFile), 1280);

    // The file still says 2, so 1920 (3 x 640) can only come from the command line.
    options.arguments = {"--headless", "--passes", "1", "--scale", "3"};
    EXPECT_EQ(WidthOf(RunWalker(options)), 1920);
    options.arguments = {"--headless", "--passes", "1", "--no-config"};
    EXPECT_EQ(WidthOf(RunWalker(options)), 640);

    const fs::path other = home.folder / "other.conf";
    std::ofstream(other) << "scale = 1\n";
    // The default file asks for 1280, so 640 shows that the named file is read in its place.
    options.arguments = {"--headless", "--passes", "1", "--config", other.string()};
    EXPECT_EQ(WidthOf(RunWalker(options)), 640);
}

TEST(Settings, ABadLineStopsTheStartNamingFileAndLine) {
    const ConfigHome home;
    home.Write("scale = 2\n\nfps = fast\n");
    WalkerRunOptions options{{"--headless", "--passes", "1"}};
    options.environment = {home.Environment()};
    const auto run = RunWalker(options);
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_NE(run.errorOutput.find("walker.conf:3: fps must be a whole number from 0 to 1000 (not 'fast')"),
              std::string::npos)
        << run.errorOutput;
    EXPECT_TRUE(run.dump.is_null());

    options.arguments = {"--headless", "--passes", "1", "--config", (home.folder / "missing.conf").string()};
    const auto missing = RunWalker(options);
    EXPECT_EQ(missing.exitStatus, 1);
    EXPECT_NE(missing.errorOutput.find("missing.conf: no such file"), std::string::npos) << missing.errorOutput;
}

TEST(Settings, WriteConfigWritesWhatIsInForceAndReplacesNothingUnasked) {
    const ConfigHome home;
    // Without the folder, --write-config has to create it as well as the file.
    fs::remove_all(home.folder / "walker");
    WalkerRunOptions options{{"--write-config", "--scale", "3", "--windowed"}, "", {}, {home.Environment()}, 60, false};
    const auto written = RunWalker(options);
    ASSERT_EQ(written.exitStatus, 0) << written.errorOutput;
    const fs::path path = home.folder / "walker" / "walker.conf";
    EXPECT_EQ(written.output, path.string() + "\n");
    std::stringstream text;
    text << std::ifstream(path).rdbuf();
    // The line breaks on both sides make this a whole line: "# scale = 3" or "scale = 30" would
    // not match.
    EXPECT_NE(text.str().find("\nscale = 3\n"), std::string::npos) << text.str();
    EXPECT_NE(text.str().find("\nwindowed = yes\n"), std::string::npos);
    EXPECT_NE(text.str().find("\nkey.walk = Up\n"), std::string::npos);

    options.arguments = {"--write-config", "--scale", "1"};
    const auto again = RunWalker(options);
    EXPECT_EQ(again.exitStatus, 1);
    EXPECT_NE(again.errorOutput.find("is there already"), std::string::npos) << again.errorOutput;
    options.arguments = {"--write-config", "--scale", "1", "--overwrite"};
    EXPECT_EQ(RunWalker(options).exitStatus, 0);
    std::stringstream replaced;
    replaced << std::ifstream(path).rdbuf();
    EXPECT_NE(replaced.str().find("\nscale = 1\n"), std::string::npos);
    // The last command line has no --windowed, so this value was read back from the file being
    // replaced.
    EXPECT_NE(replaced.str().find("\nwindowed = yes\n"), std::string::npos) << "the file's own settings are kept";
}

}  // namespace
