// ProgramFolder: the folder of this very test binary, wherever the process runs from.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "render/platform/program_folder.h"

namespace {

TEST(ProgramFolderTest, IsTheFolderOfTheExecutableWithoutTrailingSlash) {
    const std::filesystem::path start = std::filesystem::current_path();
    ASSERT_EQ(chdir("/"), 0);  // the working folder must not matter
    const std::string folder = ProgramFolder();
    std::filesystem::current_path(start);

    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.front(), '/');
    EXPECT_NE(folder.back(), '/');
    EXPECT_TRUE(std::filesystem::equivalent(folder + "/test_platform", "/proc/self/exe")) << folder;
}

}  // namespace
