// Key translation: the codes the game's handlers compare with, on US, AZERTY, German, Dvorak
// and Russian layouts, and a distinct code for every other key.

#include <SDL.h>
#include <gtest/gtest.h>

#include <map>

#include "render/platform/video_subsystem.h"
#include "render/platform/virtual_key.h"

namespace {

struct KeyCase {
    const char* what;
    int keycode;
    int scancode;
    int expected;
};

TEST(VirtualKeyTest, GameKeysOnSeveralLayouts) {
    const KeyCase cases[] = {
        {"Escape", SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, 27},
        {"Left", SDLK_LEFT, SDL_SCANCODE_LEFT, 37},
        {"Up", SDLK_UP, SDL_SCANCODE_UP, 38},
        {"Right", SDLK_RIGHT, SDL_SCANCODE_RIGHT, 39},
        {"Down", SDLK_DOWN, SDL_SCANCODE_DOWN, 40},
        {"US a", 'a', SDL_SCANCODE_A, 65},
        {"US c", 'c', SDL_SCANCODE_C, 67},
        {"US z", 'z', SDL_SCANCODE_Z, 90},
        {"US 0", '0', SDL_SCANCODE_0, 48},
        {"US 9", '9', SDL_SCANCODE_9, 57},
        {"US minus", '-', SDL_SCANCODE_MINUS, 189},
        {"US [", '[', SDL_SCANCODE_LEFTBRACKET, 219},
        {"US backslash", '\\', SDL_SCANCODE_BACKSLASH, 220},
        {"US ]", ']', SDL_SCANCODE_RIGHTBRACKET, 221},
        // AZERTY: letters follow the layout, the digit row its places, punctuation its places.
        {"AZERTY a on the Q place", 'a', SDL_SCANCODE_Q, 65},
        {"AZERTY q on the A place", 'q', SDL_SCANCODE_A, 81},
        {"AZERTY & on the 1 place", '&', SDL_SCANCODE_1, 49},
        {"AZERTY e-acute on the 2 place", 0xE9, SDL_SCANCODE_2, 50},
        {"AZERTY a-grave on the 0 place", 0xE0, SDL_SCANCODE_0, 48},
        {"AZERTY ) on the minus place", ')', SDL_SCANCODE_MINUS, 189},
        {"AZERTY ^ on the [ place", '^', SDL_SCANCODE_LEFTBRACKET, 219},
        {"AZERTY $ on the ] place", '$', SDL_SCANCODE_RIGHTBRACKET, 221},
        // German: the sharp s and the umlauts sit where minus and brackets are on US keys.
        {"German sharp s", 0xDF, SDL_SCANCODE_MINUS, 189},
        {"German u-umlaut", 0xFC, SDL_SCANCODE_LEFTBRACKET, 219},
        {"German +", '+', SDL_SCANCODE_RIGHTBRACKET, 221},
        {"German #", '#', SDL_SCANCODE_BACKSLASH, 220},
        {"German z on the Y place", 'z', SDL_SCANCODE_Y, 90},
        // Dvorak: [ on the minus place is still minus; letters on punctuation places are letters.
        {"Dvorak [ on the minus place", '[', SDL_SCANCODE_MINUS, 189},
        {"Dvorak / on the [ place", '/', SDL_SCANCODE_LEFTBRACKET, 219},
        {"Dvorak v on the period place", 'v', SDL_SCANCODE_PERIOD, 86},
        {"Dvorak r on the O place", 'r', SDL_SCANCODE_O, 82},
        // Russian: Cyrillic letters give the letter of their place.
        {"Russian es on the C place", 0x0441, SDL_SCANCODE_C, 67},
        {"Russian a on the F place", 0x0430, SDL_SCANCODE_F, 70},
        {"Russian ka on the R place", 0x043A, SDL_SCANCODE_R, 82},
        {"Russian ge on the U place", 0x0433, SDL_SCANCODE_U, 85},
        {"Russian em on the V place", 0x043C, SDL_SCANCODE_V, 86},
        {"Russian ha on the [ place", 0x0445, SDL_SCANCODE_LEFTBRACKET, 219},
        // Others: a code of their own, none of the game's.
        {"F12, the screenshot key", SDLK_F12, SDL_SCANCODE_F12, 123},
        // The keys around the game: help, pause, full screen.
        {"F1, help", SDLK_F1, SDL_SCANCODE_F1, 112},
        {"Pause", SDLK_PAUSE, SDL_SCANCODE_PAUSE, 19},
        {"F11, full screen", SDLK_F11, SDL_SCANCODE_F11, 122},
        {"Return", SDLK_RETURN, SDL_SCANCODE_RETURN, 13},
        {"Left Alt", SDLK_LALT, SDL_SCANCODE_LALT, 164},
        {"Right Alt (AltGr)", SDLK_RALT, SDL_SCANCODE_RALT, 165},
        {"Keypad Enter", SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, 0x10000 + SDL_SCANCODE_KP_ENTER},
        {"Space", ' ', SDL_SCANCODE_SPACE, 0x10000 + SDL_SCANCODE_SPACE},
        {"AZERTY comma on the M place", ',', SDL_SCANCODE_M, 0x10000 + SDL_SCANCODE_M},
        {"Keypad 8", SDLK_KP_8, SDL_SCANCODE_KP_8, 0x10000 + SDL_SCANCODE_KP_8},
        {"Left shift", SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, 0x10000 + SDL_SCANCODE_LSHIFT},
    };
    for (const KeyCase& c : cases) {
        EXPECT_EQ(VirtualKey::FromSdl(c.keycode, c.scancode), c.expected) << c.what;
    }
}

// With SDL's own (US) keymap, no two keys share a code, and the codes below kOtherKey (the
// game's, and those of F12 and the keys around the game) come only from the keys that are meant to give them.
TEST(VirtualKeyTest, EveryKeyOfTheDefaultKeymapHasADistinctCode) {
    const VideoSubsystem video(VideoDriver::Dummy);
    std::map<int, int> scancodeOfCode;
    for (int scancode = 1; scancode < SDL_NUM_SCANCODES; ++scancode) {
        const SDL_Keycode keycode = SDL_GetKeyFromScancode(static_cast<SDL_Scancode>(scancode));
        if (keycode == SDLK_UNKNOWN) continue;
        const int code = VirtualKey::FromSdl(keycode, scancode);
        const auto [place, inserted] = scancodeOfCode.emplace(code, scancode);
        EXPECT_TRUE(inserted) << "scancodes " << place->second << " and " << scancode << " both give " << code;
        const bool gameCode = code < VirtualKey::kOtherKey;
        const bool letterOrDigit = (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_0);
        const bool named =
            scancode == SDL_SCANCODE_ESCAPE || scancode == SDL_SCANCODE_MINUS || scancode == SDL_SCANCODE_LEFTBRACKET ||
            scancode == SDL_SCANCODE_RIGHTBRACKET || scancode == SDL_SCANCODE_BACKSLASH ||
            scancode == SDL_SCANCODE_F12 || scancode == SDL_SCANCODE_F1 || scancode == SDL_SCANCODE_F11 ||
            scancode == SDL_SCANCODE_PAUSE || scancode == SDL_SCANCODE_RETURN || scancode == SDL_SCANCODE_LALT ||
            scancode == SDL_SCANCODE_RALT || (scancode >= SDL_SCANCODE_RIGHT && scancode <= SDL_SCANCODE_UP);
        EXPECT_EQ(gameCode, letterOrDigit || named) << "scancode " << scancode << " gives " << code;
    }
    EXPECT_EQ(scancodeOfCode.at(67), SDL_SCANCODE_C);
    EXPECT_EQ(scancodeOfCode.at(38), SDL_SCANCODE_UP);
}

}  // namespace
