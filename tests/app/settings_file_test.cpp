// The settings file: each key read onto the options, the command line over it, a bad line named
// by file and line with what was expected, what is written reading back the same, a file never
// replaced unasked, and the default place.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/settings_file.h"
#include "render/platform/virtual_key.h"
#include "render/platform_error.h"
#include "tests/support/scoped_env.h"

namespace {

using ::testing::HasSubstr;

// Puts settings text through SettingsFile::Apply and checks the options and controls it leaves
// behind. The helper Apply starts from default values for each text, RefusalOf turns a refusal
// into a string that can be matched, and ParseOver reads command-line arguments on top of options
// a file has already filled. The order matters: the file is applied first and the command line
// second. The last tests turn to the disk and the environment through Write, Read and DefaultPath.
struct Applied {
    CommandLine options;
    PlayerControls controls;
    const KeyBindings& keys = controls.keys;
};

// The text is handed over directly, and "walker.conf" is the file name that the messages then
// show.
Applied Apply(const std::string& text) {
    Applied applied;
    SettingsFile::Apply(text, "walker.conf", applied.options, applied.controls);
    return applied;
}

// Accepted text gives an empty string, which contains none of the expected fragments, so a bad
// line that slips through fails its case. Exceptions other than PlatformError are not caught here.
std::string RefusalOf(const std::string& text) {
    try {
        Apply(text);
        return "";
    } catch (const PlatformError& error) {
        return error.what();
    }
}

// The arguments are taken by value because argv needs pointers to writable characters. Those
// pointers are collected only after the program name is inserted, since inserting moves the
// strings. Four arguments such as "--device threaded --fps 0" give a count of 5.
std::optional<CommandLine> ParseOver(const CommandLine& base, std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "walker");
    std::vector<char*> argv;
    for (auto& argument : arguments) argv.push_back(argument.data());
    return CommandLine::Parse(static_cast<int>(argv.size()), argv.data(), base);
}

// The folder is emptied first, so files left by an earlier process with the same id cannot affect
// the result. The caller removes it at the end.
std::filesystem::path TempFolder(const char* name) {
    const auto folder = std::filesystem::temp_directory_path() / (std::string(name) + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

TEST(SettingsFileTest, EachKeyIsRead) {
    const Applied applied = Apply(
        "# a comment\n"
        "\n"
        "device = reference   # the one-core device\n"
        "  windowed=yes\n"
        "scale = 3\n"
        "fps = 0\n"
        "key.walk = W, Up\n"
        "key.turn-left = a\n"
        "key.pause = none\n"
        "present = surface\n"
        "filter = linear\n"
        "pad.a = walk\n"
        "pad.start = none\n"
        "crowd-limit = 250\n");
    EXPECT_EQ(applied.options.device, "reference");
    EXPECT_TRUE(applied.options.windowed);
    EXPECT_EQ(applied.options.scale, 3);
    EXPECT_EQ(applied.options.fps, 0);
    // An action is identified by a virtual-key code, and walk's code is kUp. KeysOf therefore
    // takes the action's code and gives the keys bound to it, in the order the file lists them.
    EXPECT_EQ(applied.keys.KeysOf(VirtualKey::kUp), (std::vector<int>{'W', VirtualKey::kUp}));
    EXPECT_EQ(applied.keys.Deliver('A'), VirtualKey::kLeft);
    // The keys listed are the whole binding: with turn-left on A alone, the left arrow delivers no
    // action, although its code is the one that stands for turn-left.
    EXPECT_EQ(applied.keys.Deliver(VirtualKey::kLeft), KeyBindings::kNoAction);
    EXPECT_TRUE(applied.keys.KeysOf(VirtualKey::kPause).empty());
    EXPECT_EQ(applied.options.present, "surface");
    EXPECT_EQ(applied.options.crowdLimit, 250);
    EXPECT_EQ(applied.options.filter, "linear");
    EXPECT_EQ(applied.controls.pad.ActionOf(GamepadMap::Control::A), VirtualKey::kUp);
    EXPECT_EQ(applied.controls.pad.ActionOf(GamepadMap::Control::Start), GamepadMap::kNoAction);
    EXPECT_EQ(applied.controls.pad.ActionOf(GamepadMap::Control::B), VirtualKey::kDown)
        << "the others keep their default";
    // "auto" is stored as 0, a value outside the 1 to 4 that can be written as a number.
    EXPECT_EQ(Apply("scale = auto\nwindowed = no\n").options.scale, 0);
    EXPECT_EQ(Apply("").options.fps, 60) << "an empty file changes nothing";
}

TEST(SettingsFileTest, ABadLineIsNamedByFileAndLineWithWhatWasExpected) {
    struct Case {
        const char* text;
        const char* expected;
    };
    // Several values sit just past a limit: scale 5 over 4, fps -1 under 0, crowd-limit 1000001
    // over 1000000. In "Up," the comma promises another key name, so the line is refused instead
    // of being read as Up alone.
    const Case cases[] = {
        {"scale = 2\nscale 3\n", "walker.conf:2: expected 'key = value', not 'scale 3'"},
        {"= 3\n", "walker.conf:1: expected a key before '='"},
        {"fps =\n", "walker.conf:1: expected a value after 'fps ='"},
        {"\n\ncolour = red\n", "walker.conf:3: unknown key 'colour' (the keys are device, windowed, scale, fps"},
        {"device = fast\n", "walker.conf:1: device must be one of threaded, reference (not 'fast')"},
        {"windowed = maybe\n", "windowed must be yes or no (not 'maybe')"},
        {"scale = 5\n", "scale must be auto or a whole number from 1 to 4 (not '5')"},
        {"fps = -1\n", "fps must be a whole number from 0 to 1000 (not '-1')"},
        {"key.jump = Space\n", "key.jump takes an action after 'key.' (walk, turn-left"},
        {"key.walk = Up,\n", "key.walk takes none, or key names separated by commas"},
        {"key.walk = Upp\n", "not 'Upp'"},
        {"fps = 1\x1b[2J\n", "(not '1\\x1B[2J')"},
        {"crowd-limit = 1000001\n", "crowd-limit must be a whole number from 0 to 1000000 (not '1000001')"},
        {"present = vulkan\n", "present must be one of auto, gl, gles, software, surface (not 'vulkan')"},
        {"filter = smooth\n", "filter must be one of auto, nearest, linear"},
        {"pad.z = walk\n", "pad.z takes a gamepad control after 'pad.' (a, b, x, y"},
        {"pad.a = jump\n", "pad.a takes none or an action's name (walk, turn-left, ...), not 'jump'"},
    };
    for (const Case& c : cases) {
        EXPECT_THAT(RefusalOf(c.text), HasSubstr(c.expected)) << c.text;
    }
}

// The command line wins over the file; what it does not say keeps the file's value.
TEST(SettingsFileTest, TheCommandLineWinsOverTheFile) {
    const Applied file = Apply("windowed = yes\nscale = 3\nfps = 30\ndevice = reference\n");
    // Only scale and windowed are given here, so fps 30 and the reference device have to come
    // through from the file.
    const auto over = ParseOver(file.options, {"--scale", "1", "--full-screen"});
    ASSERT_TRUE(over);
    EXPECT_EQ(over->scale, 1);
    EXPECT_FALSE(over->windowed);
    EXPECT_EQ(over->fps, 30);
    EXPECT_EQ(over->device, "reference");
    // ParseOver leaves its base unchanged, so this second parse starts from the file's values
    // again and windowed is still yes.
    const auto device = ParseOver(file.options, {"--device", "threaded", "--fps", "0"});
    ASSERT_TRUE(device);
    EXPECT_EQ(device->device, "threaded");
    // An explicit 0 has to win over the file's 30, so 0 cannot be taken to mean that the option
    // was not given.
    EXPECT_EQ(device->fps, 0);
    EXPECT_TRUE(device->windowed);
}

// What --write-config writes reads back to the same settings, keys included.
TEST(SettingsFileTest, TheWrittenFileReadsBackToTheSameSettings) {
    // The text includes a key name with a space in it and actions set to none, which have to
    // survive being written out and read again.
    Applied first = Apply(
        "windowed = yes\nscale = 2\nfps = 75\nkey.walk = W\nkey.camera-nearer = Keypad 8\n"
        "key.help = none\npresent = gles\nfilter = nearest\npad.x = spawn\npad.y = none\n");
    const std::string text = SettingsFile::Text(first.options, first.controls);
    EXPECT_THAT(text, HasSubstr("# device = threaded\n")) << "an unset device is left to the dialog";
    const Applied again = Apply(text);
    // Equal texts alone would not reveal a setting that Text leaves out, as it would be missing on
    // both sides. The values are therefore compared one by one as well.
    EXPECT_EQ(SettingsFile::Text(again.options, again.controls), text);
    EXPECT_EQ(again.options.scale, 2);
    EXPECT_EQ(again.options.fps, 75);
    // Goes through all the actions, so those the text does not mention are compared too.
    for (const KeyBindings::Action& action : KeyBindings::Actions()) {
        EXPECT_EQ(again.keys.KeysOf(action.code), first.keys.KeysOf(action.code)) << action.name;
    }
    EXPECT_EQ(again.options.present, "gles");
    // The cast relies on the controls being numbered from 0 to kControls - 1.
    for (int c = 0; c < GamepadMap::kControls; ++c) {
        EXPECT_EQ(again.controls.pad.ActionOf(GamepadMap::Control(c)),
                  first.controls.pad.ActionOf(GamepadMap::Control(c)));
    }
    // Checks against a fixed value, spawn's code 'U', because the comparison above would also hold
    // if both sides had lost the binding.
    EXPECT_EQ(again.controls.pad.ActionOf(GamepadMap::Control::X), 'U');
}

TEST(SettingsFileTest, AFileIsNeverReplacedUnaskedAndAMissingDefaultIsNoError) {
    const auto folder = TempFolder("walker-settings-");
    const auto path = folder / "walker" / "walker.conf";
    CommandLine options;
    options.scale = 2;
    const PlayerControls keys;
    SettingsFile::Write(path, false, options, keys);  // makes the folder
    // The changed value tells the two writes apart: reading 2 afterwards shows that the refused
    // write left the file as it was, and reading 3 that the permitted one replaced it.
    options.scale = 3;
    EXPECT_THROW(SettingsFile::Write(path, false, options, keys), PlatformError);
    CommandLine read;
    PlayerControls readKeys;
    SettingsFile::Read(path, false, read, readKeys);
    EXPECT_EQ(read.scale, 2);
    SettingsFile::Write(path, true, options, keys);
    // The target still holds 2 from the first read, so the file's value has to overwrite what is
    // already there.
    SettingsFile::Read(path, false, read, readKeys);
    EXPECT_EQ(read.scale, 3);

    // The flag excuses only a file that is missing. With it false the same path throws, and a
    // folder in the file's place throws even with it true.
    EXPECT_NO_THROW(SettingsFile::Read(folder / "none.conf", true, read, readKeys));
    EXPECT_THROW(SettingsFile::Read(folder / "none.conf", false, read, readKeys), PlatformError);
    EXPECT_THROW(SettingsFile::Read(folder, true, read, readKeys), PlatformError) << "a folder is no settings file";
    std::filesystem::remove_all(folder);
}

TEST(SettingsFileTest, TheDefaultPlaceFollowsXdgConfigHomeThenHome) {
    {
        // The inner block ends this setting before the HOME cases begin. The test does not create
        // the folder, as DefaultPath is only asked for a path.
        ScopedEnv config("XDG_CONFIG_HOME", "/somewhere/config");
        EXPECT_EQ(SettingsFile::DefaultPath(), std::filesystem::path("/somewhere/config/walker/walker.conf"));
    }
    ScopedEnv home("HOME", "/home/player");
    // A relative value is passed over in favour of .config under HOME. Used as it stands, it would
    // make the place depend on the folder the program is started from.
    for (const char* config : {"", "relative/path"}) {
        ScopedEnv unset("XDG_CONFIG_HOME", config);
        EXPECT_EQ(SettingsFile::DefaultPath(), std::filesystem::path("/home/player/.config/walker/walker.conf"));
    }
}

}  // namespace
