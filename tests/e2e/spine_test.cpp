// The program as a user runs it: the screen it shows, how it ends, how it fails.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/walker_run.h"

namespace {

// The tests run the built program through RunWalker and judge it from outside, by its exit status,
// screenshot, dump and error output. IsRed and IsBlack are handed to Picture::Count, which counts
// the matching pixels in a box whose right and bottom edges are left out. A script is a line for
// each key event: the pass, down or up, and the key's number. All but the last test run headless;
// the one that takes files away does so in a folder from CopyProgramFolder.
bool IsRed(const Rgb& c) { return c.r > 150 && c.g < 60 && c.b < 60; }
bool IsBlack(const Rgb& c) { return c.r < 8 && c.g < 8 && c.b < 8; }

TEST(Spine, AHeadlessRunShowsTheTwoRedZerosOnBlack) {
    const auto run = RunWalker({{"--headless", "--passes", "3"}});
    ASSERT_EQ(run.exitStatus, 0) << run.errorOutput;
    const Picture shot(run.screenshot);
    // The boxes below are fixed pixel positions, so a picture of another size ends the test here.
    ASSERT_EQ(shot.Width(), 640);
    ASSERT_EQ(shot.Height(), 480);
    // "0" at (20, 20) and at (20, 40): red glyph pixels in each line's box, nothing red beside.
    EXPECT_GT(shot.Count(20, 20, 32, 36, IsRed), 10);
    EXPECT_GT(shot.Count(20, 40, 32, 56, IsRed), 10);
    // This strip lies right of both boxes and spans both lines, so text longer than a single zero
    // would show up in it.
    EXPECT_EQ(shot.Count(40, 20, 120, 60, IsRed), 0);
    // The sky stays black: the loop clears the back buffer each pass.
    EXPECT_EQ(shot.Count(0, 0, 640, 16, IsBlack), 640 * 16);
    EXPECT_EQ(run.dump["pass"], 3);
    // Reaching the --passes limit switches the loop off, just as Escape does.
    EXPECT_EQ(run.dump["running"], false);
    EXPECT_EQ(run.dump["worldOn"], false);
}

// The world starts switched off with the man high above the hills: the first frame shows him
// in the middle, black sky above and the ground below him reaching to the horizon.
TEST(Spine, TheFirstFrameShowsTheManAboveTheHills) {
    const auto run = RunWalker({{"--headless", "--passes", "1"}});
    ASSERT_EQ(run.exitStatus, 0) << run.errorOutput;
    const Picture shot(run.screenshot);
    // Green has to be the strongest channel: black fails on the first condition, and yellow, with
    // red as high as green, on the second.
    const auto isGround = [](const Rgb& c) { return c.g > 40 && c.g > c.r && c.g > c.b; };
    const auto isYellow = [](const Rgb& c) { return c.r > 200 && c.g > 200 && c.b < 80; };
    // Nine tenths of the 51200 pixels, 46080, leave room for whatever else is drawn in the strip.
    EXPECT_GT(shot.Count(0, 400, 640, 480, isGround), 640 * 80 * 9 / 10) << "no ground below the man";
    // The strip starts at y 60, below the second zero's box, which ends at 56; here every pixel
    // must be black.
    EXPECT_EQ(shot.Count(0, 60, 640, 120, IsBlack), 640 * 60) << "the sky above him is not empty";
    // Half of the 40 x 50 box, 1000 pixels, is enough.
    EXPECT_GT(shot.Count(300, 180, 340, 230, isYellow), 40 * 50 / 2) << "his torso is not in the middle";
}

// F12 saves the shown frame into the pictures folder and prints the path; it is none of the
// game's keys, so walking goes on through its press and stops at its release, as for any key.
TEST(Spine, F12SavesTheShownFrameAsPngInThePicturesFolder) {
    const auto home = std::filesystem::temp_directory_path() / ("walker-f12-" + std::to_string(::getpid()));
    std::filesystem::remove_all(home);
    std::filesystem::create_directories(home / ".config");
    std::filesystem::create_directories(home / "Bilder");
    // $HOME is written literally, for the program to expand. A picture found in Bilder shows that
    // this file was read, since no other setting here names that folder.
    std::ofstream(home / ".config" / "user-dirs.dirs") << "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
    struct Case {
        const char* script;
        double torsoZ;  // ten units a step
    };
    // Key 38 goes down in pass 1 and is never released. With F12 (123) held to the end, the man
    // has made seven steps after 8 passes, -70; its release in pass 6 takes away the steps of
    // passes 6, 7 and 8 and leaves four, -40.
    for (const Case& c : {Case{"1 down 38\n5 down 123\n", -70}, Case{"1 down 38\n5 down 123\n6 up 123\n", -40}}) {
        // The second case needs an empty folder, or the first one's picture would be counted with
        // its own.
        std::filesystem::remove_all(home / "Bilder");
        std::filesystem::create_directories(home / "Bilder");
        WalkerRunOptions options{{"--headless", "--passes", "8"}, c.script};
        options.environment = {"HOME=" + home.string(), "XDG_CONFIG_HOME="};
        const auto run = RunWalker(options);
        ASSERT_EQ(run.exitStatus, 0) << run.errorOutput;
        std::vector<std::filesystem::path> saved;
        for (const auto& entry : std::filesystem::directory_iterator(home / "Bilder")) saved.push_back(entry.path());
        ASSERT_EQ(saved.size(), 1u) << c.script;
        const std::string name = saved[0].filename().string();
        // The sample name serves for its length, 26 characters: "walker-" and ".png" leave 15 for
        // the date and time.
        EXPECT_TRUE(name.size() == std::string("walker-YYYYMMDD-HHMMSS.png").size() && name.rfind("walker-", 0) == 0 &&
                    name.substr(name.size() - 4) == ".png")
            << name;
        // The whole output is compared, so anything printed besides the path fails too.
        EXPECT_EQ(run.output, saved[0].string() + "\n");
        const Picture shot(saved[0]);
        EXPECT_EQ(shot.Width(), 640);
        EXPECT_EQ(shot.Height(), 480);
        EXPECT_NEAR(double(run.dump["man"]["tors"][2]), c.torsoZ, 1e-3) << c.script;
    }
    std::filesystem::remove_all(home);
}

TEST(Spine, EscapeEndsTheProgramAfterTheCurrentPass) {
    const auto run = RunWalker({{"--headless", "--passes", "100"}, "5 down 27\n"});
    ASSERT_EQ(run.exitStatus, 0) << run.errorOutput;
    // The key arrives in pass 5, which is still finished and counted; a sixth never starts, though
    // 100 were allowed.
    EXPECT_EQ(run.dump["pass"], 5);
    EXPECT_EQ(run.dump["running"], false);
}

TEST(Spine, BothDevicesDrawTheSameFrame) {
    // Seed, script and number of passes are the same in both runs, so a differing pixel can only
    // come from the device.
    const auto reference =
        RunWalker({{"--headless", "--seed", "3", "--passes", "40", "--device", "reference"}, "1 down 40\n"});
    const auto threaded =
        RunWalker({{"--headless", "--seed", "3", "--passes", "40", "--device", "threaded"}, "1 down 40\n"});
    ASSERT_EQ(reference.exitStatus, 0) << reference.errorOutput;
    ASSERT_EQ(threaded.exitStatus, 0) << threaded.errorOutput;
    const Picture a(reference.screenshot);
    const Picture b(threaded.screenshot);
    EXPECT_EQ(a.DifferingPixels(b), 0);
}

TEST(Spine, BadFilesAndOptionsStopWithStatusOneAndAMessage) {
    const auto folder = CopyProgramFolder();
    std::filesystem::remove(folder / "textures" / "trawa.bmp");
    const auto missingTexture = RunWalker({{"--headless", "--passes", "3"}, "", folder / "walker"});
    EXPECT_EQ(missingTexture.exitStatus, 1);
    EXPECT_NE(missingTexture.errorOutput.find("trawa.bmp"), std::string::npos) << missingTexture.errorOutput;

    // The texture is put back first, so that the model is the one file missing in the next run.
    std::filesystem::copy_file(std::filesystem::path(WALKER_BINARY_DIR) / "textures" / "trawa.bmp",
                               folder / "textures" / "trawa.bmp");
    std::filesystem::remove(folder / "objects" / "wood.x");
    const auto missingModel = RunWalker({{"--headless", "--passes", "3"}, "", folder / "walker"});
    EXPECT_EQ(missingModel.exitStatus, 1);
    EXPECT_NE(missingModel.errorOutput.find("wood.x"), std::string::npos) << missingModel.errorOutput;

    // The first line is valid, so the message has to point at the second, where "jump" is neither
    // down nor up.
    const auto badScript = RunWalker({{"--headless", "--passes", "3"}, "1 down 38\n2 jump 1\n"});
    EXPECT_EQ(badScript.exitStatus, 1);
    EXPECT_NE(badScript.errorOutput.find("script.txt:2"), std::string::npos) << badScript.errorOutput;
    EXPECT_TRUE(badScript.dump.is_null());  // it stopped before the first pass

    const auto badOption = RunWalker({{"--headless", "--passes", "zero"}});
    EXPECT_EQ(badOption.exitStatus, 1);
    EXPECT_NE(badOption.errorOutput.find("--passes"), std::string::npos) << badOption.errorOutput;
    const auto badDevice = RunWalker({{"--headless", "--device", "fast"}});
    EXPECT_EQ(badDevice.exitStatus, 1);
    EXPECT_NE(badDevice.errorOutput.find("--device"), std::string::npos) << badDevice.errorOutput;
}

TEST(Spine, WithoutADisplayTheProgramSaysSo) {
    // Both variables are emptied, so that a desktop on the testing machine is not found and used.
    const auto run = RunWalker({{"--no-dialog"}, "", {}, {"DISPLAY=", "WAYLAND_DISPLAY="}, 60, false});
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_NE(run.errorOutput.find("needs a display"), std::string::npos) << run.errorOutput;
    // The message has to name the option that runs without a display, too.
    EXPECT_NE(run.errorOutput.find("--headless"), std::string::npos) << run.errorOutput;
}

}  // namespace
