// Data files that read but could not be used: each is refused at start-up, before the first
// pass, with status 1 and a message that names the file and what is wrong with it, instead of
// a failure later in the game that names no file.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/test_bitmaps.h"
#include "tests/support/walker_run.h"

namespace {

namespace fs = std::filesystem;

// Binary mode writes "\r\n" as given. The temporary stream closes at the end of the statement, so
// the file is complete before the program is started.
void WriteText(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

struct Case {
    // It becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    std::function<void(const fs::path& folder)> spoil;
    std::vector<std::string> inMessage;
};

class BadDataTest : public ::testing::TestWithParam<Case> {};

TEST_P(BadDataTest, IsRefusedAtStartUpNamingTheFile) {
    const Case& c = GetParam();
    // Each case spoils a fresh copy, so neither the original data nor another case is affected.
    const fs::path folder = CopyProgramFolder();
    c.spoil(folder);
    const auto run = RunWalker({{"--headless", "--passes", "20"}, "1 down 40\n2 down 38\n", folder / "walker"});
    EXPECT_EQ(run.exitStatus, 1) << run.errorOutput;
    for (const auto& text : c.inMessage) EXPECT_NE(run.errorOutput.find(text), std::string::npos) << run.errorOutput;
    // Status 1 alone could also come from a failure during the game; the absent dump shows that no
    // pass was run.
    EXPECT_TRUE(run.dump.is_null()) << "it ran passes";
    fs::remove_all(folder);
}

const Case kCases[] = {
    {"AGaitTableOfZeros",
     [](const fs::path& folder) {
         // Every line is a readable number, so the refusal has to come from the meaning of the
         // values: a direction made of zeros has no length.
         std::string zeros;
         for (int i = 0; i < 192; ++i) zeros += "0\r\n";
         WriteText(folder / "desk.txt", zeros);
     },
     {"desk.txt: pose record 1, Golen1Dir", "the vector is zero"}},
    {"AHouseFileWithOnlyItsHeader",
     [](const fs::path& folder) { WriteText(folder / "objects" / "kub_house.x", "xof 0303txt 0032\n"); },
     {"kub_house.x: the file holds no mesh with faces"}},
    {"AModelCoordinateOf1e9",
     [](const fs::path& folder) {
         // The mesh is well formed apart from the size of one number. The "1e9" stands on the
         // fifth line of this text, which is the 5 in the expected "tors.x:5".
         WriteText(folder / "objects" / "tors.x",
                   "xof 0303txt 0032\nMesh Tors {\n 3;\n 0;0;0;,\n 1e9;0;0;,\n 0;1;0;;\n 1;\n 3;0,1,2;;\n}\n");
     },
     {"tors.x:5: the vertex coordinate '1e9' is too large"}},
    {"AHouseScaledBy1e10",
     [](const fs::path& folder) {
         std::ifstream in(folder / "objects" / "kub_house.x");
         std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
         // Only the first identity matrix found is replaced. The stored vertex coordinates stay as
         // they were, so the excess appears only once the frame transform is applied to them.
         const std::string identity = "1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1;;";
         // A failed ASSERT leaves only this lambda: the case is marked as failed, but the test
         // body still goes on to run the program.
         const auto at = text.find(identity);
         ASSERT_NE(at, std::string::npos);
         text.replace(at, identity.size(), "1e10,0,0,0,0,1e10,0,0,0,0,1e10,0,0,0,0,1;;");
         WriteText(folder / "objects" / "kub_house.x", text);
     },
     {"kub_house.x:", "the frame transforms put vertex"}},
    {"ATorsoModelWithoutAMesh",  // the game names it "\\Objects\\tors.x": shown as the file on disk
     [](const fs::path& folder) { WriteText(folder / "objects" / "tors.x", "xof 0303txt 0032\n"); },
     {"/objects/tors.x: the file holds no mesh with faces"}},
    {"AGaitLineOfEightNumbers",
     [](const fs::path& folder) {
         std::ifstream in(folder / "desk.txt", std::ios::binary);
         std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
         const auto third = text.find('\n', text.find('\n') + 1) + 1;
         text.insert(text.find('\r', third), ",0,0");
         WriteText(folder / "desk.txt", text);
     },
     {"desk.txt:3: the line holds 8 numbers and line 1 holds 6"}},
    {"ATinyBitmapOf8192By8192",
     [](const fs::path& folder) {
         // Run-length coding lets a few bytes stand for a huge picture, so the limit has to be
         // applied to the stated width and height, not to the file's size.
         const auto bytes = EmptyRunLengthBitmap(8192, 8192);
         WriteText(folder / "textures" / "trawa.bmp", std::string(bytes.begin(), bytes.end()));
     },
     {"trawa.bmp: a bitmap of 8192 x 8192 pixels is larger than the 4096 x 4096 a texture may have"}},
};

INSTANTIATE_TEST_SUITE_P(Files, BadDataTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// What stands in the place of desk.txt, which marks the program's data folder, is named as
// what it is, not taken for a folder without data.
TEST(BadDataFolderTest, WhatStandsForTheGaitTableIsNamed) {
    // The kind must be found out before reading: opening a pipe that has no writer blocks, and
    // /dev/zero never reaches an end. The link to "gone.txt" is relative, so it points into the
    // same folder, and the looped link points to itself.
    const struct {
        const char* name;
        std::function<void(const fs::path& desk)> put;
        std::string message;
    } cases[] = {
        {"a folder", [](const fs::path& desk) { fs::create_directory(desk); }, "desk.txt is a folder, not a file"},
        {"a named pipe", [](const fs::path& desk) { ASSERT_EQ(::mkfifo(desk.c_str(), 0600), 0); },
         "desk.txt is a named pipe (FIFO), not a file"},
        {"a dangling link", [](const fs::path& desk) { fs::create_symlink("gone.txt", desk); },
         "desk.txt is a symbolic link to 'gone.txt', which does not exist"},
        {"a looped link", [](const fs::path& desk) { fs::create_symlink("desk.txt", desk); },
         "desk.txt is a loop of symbolic links"},
        {"a device", [](const fs::path& desk) { fs::create_symlink("/dev/zero", desk); },
         "desk.txt is a character device, not a file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = CopyProgramFolder();
        // The name has to be free first, since making a folder, pipe or link over an existing file
        // fails.
        fs::remove(folder / "desk.txt");
        c.put(folder / "desk.txt");
        const auto run = RunWalker({{"--headless", "--passes", "5"}, "", folder / "walker", {}, 60, false});
        EXPECT_EQ(run.exitStatus, 1) << run.errorOutput;
        // Joining the folder and the message as a path gives the full path of desk.txt followed by
        // the rest of the sentence. That works because each message begins with the bare file
        // name.
        EXPECT_NE(run.errorOutput.find("the program's data: " + (folder / c.message).string()), std::string::npos)
            << run.errorOutput;
        // Links are removed themselves and not followed, so /dev/zero is left alone.
        fs::remove_all(folder);
    }
}

}  // namespace
