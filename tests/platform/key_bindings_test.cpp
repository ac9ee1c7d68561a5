// Key bindings and key names: the keys each action has by default and after the player binds
// it to others, what a press delivers, and the names the help shows and the settings file reads.

#include <gtest/gtest.h>

#include <string>

#include "render/platform/key_bindings.h"
#include "render/platform/key_names.h"
#include "render/platform/virtual_key.h"
#include "render/platform_error.h"

namespace {

TEST(KeyBindingsTest, ByDefaultEveryKeyDeliversItsOwnCodeAndPAndHPauseAndHelp) {
    const KeyBindings bindings;
    for (const KeyBindings::Action& action : KeyBindings::Actions()) {
        EXPECT_EQ(bindings.Deliver(action.code), action.code) << action.name;
    }
    EXPECT_EQ(bindings.Deliver('P'), VirtualKey::kPause);
    EXPECT_EQ(bindings.Deliver('H'), VirtualKey::kF1);
    EXPECT_EQ(bindings.Deliver('W'), 'W');
    EXPECT_EQ(bindings.Deliver(VirtualKey::kOtherKey + 44), VirtualKey::kOtherKey + 44);
    EXPECT_EQ(bindings.KeysOf(VirtualKey::kPause), (std::vector<int>{VirtualKey::kPause, 'P'}));
}

TEST(KeyBindingsTest, BindingAnActionMovesItAndTakesTheKeyFromAnother) {
    KeyBindings bindings;
    bindings.Bind(VirtualKey::kUp, {'W', VirtualKey::kUp});  // walk on W and the arrow
    bindings.Bind(VirtualKey::kLeft, {'A'});                 // turn left on A only
    bindings.Bind(VirtualKey::kRight, {'C'});                // C was the camera's
    EXPECT_EQ(bindings.Deliver('W'), VirtualKey::kUp);
    EXPECT_EQ(bindings.Deliver(VirtualKey::kUp), VirtualKey::kUp);
    EXPECT_EQ(bindings.Deliver('A'), VirtualKey::kLeft);
    EXPECT_EQ(bindings.Deliver(VirtualKey::kLeft), KeyBindings::kNoAction) << "the arrow lost its action";
    EXPECT_EQ(bindings.Deliver('C'), VirtualKey::kRight);
    EXPECT_TRUE(bindings.KeysOf('C').empty()) << "the camera's key was taken";
    EXPECT_EQ(bindings.Deliver(VirtualKey::kRight), KeyBindings::kNoAction);
    EXPECT_THROW(bindings.Bind('W', {'Q'}), PlatformError);  // W is no action's code
    bindings.Bind(VirtualKey::kUp, {});
    EXPECT_TRUE(bindings.KeysOf(VirtualKey::kUp).empty());
    EXPECT_EQ(bindings.Deliver('W'), 'W');
}

TEST(KeyNamesTest, NamesReadBackToTheirCodes) {
    struct Case {
        const char* name;
        int code;
    };
    const Case cases[] = {
        {"Up", 38},
        {"Escape", 27},
        {"[", 219},
        {"]", 221},
        {"\\", 220},
        {"-", 189},
        {"C", 'C'},
        {"7", '7'},
        {"F1", 112},
        {"F11", 122},
        {"F12", 123},
        {"Pause", 19},
        {"Return", 13},
        {"Left Alt", 164},
        {"Space", VirtualKey::kOtherKey + 44},
        {"F5", VirtualKey::kOtherKey + 62},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(KeyNames::Name(c.code), c.name);
        EXPECT_EQ(KeyNames::Code(c.name), c.code) << c.name;
    }
    EXPECT_EQ(KeyNames::Code("up"), 38);            // letter case does not count
    EXPECT_EQ(KeyNames::Code("leftbracket"), 219);  // nor a word for a symbol
    EXPECT_EQ(KeyNames::Code("w"), 'W');
    for (const char* bad : {"", "Upp", "F99", "Ctrl+C", "key 0x", "key 0xZZ", "key 0x1000000"}) {
        EXPECT_FALSE(KeyNames::Code(bad)) << bad;
    }
    // Every key's name reads back to its code, and none holds what a settings line cannot.
    for (int scancode = 1; scancode < 512; ++scancode) {
        const int code = VirtualKey::kOtherKey + scancode;
        const std::string name = KeyNames::Name(code);
        EXPECT_EQ(KeyNames::Code(name), code) << name;
        EXPECT_EQ(name.find_first_of("#,"), std::string::npos) << name;
    }
}

}  // namespace
