// Where F12 puts a screenshot: the pictures folder of user-dirs.dirs (or the environment),
// else the working folder; names from the local time that never overwrite a file.

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "render/platform/screenshot_place.h"
#include "tests/support/scoped_env.h"

namespace {

namespace fs = std::filesystem;

// Each test gets its own fresh tree: home/Bilder, config and elsewhere exist, while home/Pictures
// is deliberately never made, so a case can name a pictures folder that is missing.
class ScreenshotPlaceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time apart. Tests within one
        // process share the path, so the tree is cleared before it is built.
        root_ = fs::temp_directory_path() / ("walker-screenshot-place-" + std::to_string(::getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_ / "home" / "Bilder");
        fs::create_directories(root_ / "config");
        fs::create_directories(root_ / "elsewhere");
    }
    void TearDown() override { fs::remove_all(root_); }
    // The stream is a temporary, closed at the end of the statement, so the text is on disk before
    // Folder() looks for it.
    void WriteUserDirs(const std::string& text) { std::ofstream(root_ / "config" / "user-dirs.dirs") << text; }

    fs::path root_;
};

TEST_F(ScreenshotPlaceTest, ThePicturesFolderOrElseTheWorkingFolder) {
    struct Case {
        const char* what;
        const char* userDirs;                    // nullptr: no file
        std::optional<std::string> environment;  // XDG_PICTURES_DIR
        const char* expected;                    // under root_, or "" for the working folder
    };
    // ROOT stands for root_, whose path is known only at run time; the loop below puts it in.
    const Case cases[] = {
        {"$HOME in the file",
         "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
         "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n",
         std::nullopt, "home/Bilder"},
        {"an absolute path in the file", "XDG_PICTURES_DIR=\"ROOT/elsewhere\"\n", std::nullopt, "elsewhere"},
        {"the file before the environment", "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", "ROOT/elsewhere", "home/Bilder"},
        {"the environment without a file", nullptr, "ROOT/elsewhere", "elsewhere"},
        {"a folder that does not exist", "XDG_PICTURES_DIR=\"$HOME/Pictures\"\n", std::nullopt, ""},
        {"nothing set anywhere", nullptr, std::nullopt, ""},
        {"a commented-out line", "#XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", std::nullopt, ""},
    };
    for (const Case& c : cases) {
        // The tree outlives a single case, so the previous case's file has to go, or the cases
        // with nullptr would still find it. Removing a file that is not there is no error.
        fs::remove(root_ / "config" / "user-dirs.dirs");
        if (c.userDirs != nullptr) {
            std::string text = c.userDirs;
            for (auto at = text.find("ROOT"); at != std::string::npos; at = text.find("ROOT"))
                text.replace(at, 4, root_.string());
            WriteUserDirs(text);
        }
        std::optional<std::string> environment = c.environment;
        // rfind from position 0 matches only at the very start; substr(4) then drops ROOT, so
        // "ROOT/elsewhere" becomes root_ followed by "/elsewhere".
        if (environment && environment->rfind("ROOT", 0) == 0) environment = root_.string() + environment->substr(4);
        // All three variables are set for every case, so the settings of whoever runs the tests
        // cannot decide the result.
        const ScopedEnv home("HOME", (root_ / "home").c_str());
        const ScopedEnv config("XDG_CONFIG_HOME", (root_ / "config").c_str());
        const ScopedEnv pictures("XDG_PICTURES_DIR", environment ? environment->c_str() : nullptr);
        // The empty string needs its own branch: root_ / "" would still name root_, not the
        // working folder.
        const fs::path expected = std::string(c.expected).empty() ? fs::current_path() : root_ / c.expected;
        EXPECT_EQ(ScreenshotPlace::Folder(), expected) << c.what;
    }
}

TEST_F(ScreenshotPlaceTest, WithoutXdgConfigHomeTheFileIsReadFromHomeDotConfig) {
    fs::create_directories(root_ / "home" / ".config");
    std::ofstream(root_ / "home" / ".config" / "user-dirs.dirs") << "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
    const ScopedEnv home("HOME", (root_ / "home").c_str());
    const ScopedEnv config("XDG_CONFIG_HOME", nullptr);
    const ScopedEnv pictures("XDG_PICTURES_DIR", nullptr);
    EXPECT_EQ(ScreenshotPlace::Folder(), root_ / "home" / "Bilder");
}

TEST_F(ScreenshotPlaceTest, TheNameIsTheLocalTimeAndNeverAnExistingFile) {
    const ScopedEnv zone("TZ", "UTC");
    // The C library takes up a changed TZ reliably only after tzset; without it the expected
    // 13:13:03 could come out in the machine's own zone.
    tzset();
    const std::time_t time = 1'798'117'983;  // 2026-12-24 13:13:03 UTC
    const fs::path folder = root_ / "elsewhere";
    EXPECT_EQ(ScreenshotPlace::NewFile(folder, time), folder / "walker-20261224-131303.png");
    // The time stays the same for all three calls, so only the files present can change the name:
    // the first one taken gives -2, both taken give -3.
    std::ofstream(folder / "walker-20261224-131303.png") << "taken";
    EXPECT_EQ(ScreenshotPlace::NewFile(folder, time), folder / "walker-20261224-131303-2.png");
    std::ofstream(folder / "walker-20261224-131303-2.png") << "taken";
    EXPECT_EQ(ScreenshotPlace::NewFile(folder, time), folder / "walker-20261224-131303-3.png");
}

}  // namespace
