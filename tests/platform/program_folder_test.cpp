// ProgramFolder: the executable's folder wherever the process runs from, and the data folder
// found beside it (a build tree) or in an installed layout's share/walker or share/games/walker.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "render/platform/program_folder.h"
#include "render/platform_error.h"

namespace {

TEST(ProgramFolderTest, ExecutableFolderIsTheFolderOfTheExecutableWithoutTrailingSlash) {
    const std::filesystem::path start = std::filesystem::current_path();
    ASSERT_EQ(chdir("/"), 0);  // the working folder must not matter
    const std::string folder = ExecutableFolder();
    std::filesystem::current_path(start);

    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.front(), '/');
    EXPECT_NE(folder.back(), '/');
    EXPECT_TRUE(std::filesystem::equivalent(folder + "/test_platform", "/proc/self/exe")) << folder;
}

// A prefix of its own under the temporary folder, with bin/ made and the data where a case
// puts it.
class Prefix {
public:
    Prefix() {
        static std::mt19937_64 random(std::random_device{}());
        root_ = std::filesystem::temp_directory_path() / ("walker-prefix-" + std::to_string(random()));
        std::filesystem::create_directories(root_ / "bin");
    }
    ~Prefix() { std::filesystem::remove_all(root_); }
    std::string Path(const std::string& relative) const { return (root_ / relative).string(); }
    void AddDesk(const std::string& folder) const {
        std::filesystem::create_directories(root_ / folder);
        std::ofstream(root_ / folder / "desk.txt") << "1\n";
    }

private:
    std::filesystem::path root_;
};

TEST(ProgramFolderTest, TheDataBesideTheExecutableComesFirstThenTheInstalledFolders) {
    struct Case {
        const char* name;
        std::vector<std::string> deskFolders;
        const char* expected;  // relative to the prefix
    };
    const Case cases[] = {
        {"build tree", {"bin"}, "bin"},
        {"installed", {"share/walker"}, "share/walker"},
        {"installed as a game", {"share/games/walker"}, "share/games/walker"},
        {"share/walker before share/games/walker", {"share/walker", "share/games/walker"}, "share/walker"},
        {"both: the one beside wins", {"bin", "share/walker"}, "bin"},
    };
    for (const auto& c : cases) {
        const Prefix prefix;
        for (const auto& folder : c.deskFolders) prefix.AddDesk(folder);
        EXPECT_EQ(ProgramFolderOf(prefix.Path("bin")), prefix.Path(c.expected)) << c.name;
    }
}

TEST(ProgramFolderTest, WithoutDataTheErrorNamesEveryPlaceTried) {
    const Prefix prefix;
    std::filesystem::create_directories(prefix.Path("share/walker"));
    std::filesystem::create_directories(prefix.Path("lib/walker"));
    std::ofstream(prefix.Path("lib/walker/desk.txt")) << "1\n";  // nor is data elsewhere
    try {
        ProgramFolderOf(prefix.Path("bin"));
        FAIL() << "no error";
    } catch (const PlatformError& error) {
        const std::string message = error.what();
        EXPECT_NE(message.find("desk.txt"), std::string::npos) << message;
        EXPECT_NE(message.find(prefix.Path("bin") + ","), std::string::npos) << message;
        EXPECT_NE(message.find(prefix.Path("share/walker")), std::string::npos) << message;
        EXPECT_NE(message.find(prefix.Path("share/games/walker")), std::string::npos) << message;
    }
}

// A folder where desk.txt belongs is named as what it is, not taken for a place without data.
TEST(ProgramFolderTest, SomethingElseWhereTheDataBelongsIsNamed) {
    for (const char* place : {"bin", "share/walker", "share/games/walker"}) {
        SCOPED_TRACE(place);
        const Prefix prefix;
        std::filesystem::create_directories(prefix.Path(place) + "/desk.txt");
        std::filesystem::create_directories(prefix.Path("bin"));
        try {
            ProgramFolderOf(prefix.Path("bin"));
            FAIL() << "no error";
        } catch (const PlatformError& error) {
            EXPECT_EQ(std::string(error.what()),
                      "the program's data: " + prefix.Path(place) + "/desk.txt is a folder, not a file");
        }
    }
}

}  // namespace
