#pragma once
// Virtual-key codes: the key numbers the game's key handlers compare with. Letters are taken
// from the keyboard layout (the key that types "a" is 65 on any Latin layout), the minus,
// bracket and backslash keys from their physical place, so the game's punctuation keys sit
// where it expects them on any layout. Every other key gets a distinct code of its own that
// no game handler uses.

namespace VirtualKey {

inline constexpr int kEscape = 27;
inline constexpr int kLeft = 37;
inline constexpr int kUp = 38;
inline constexpr int kRight = 39;
inline constexpr int kDown = 40;
inline constexpr int kDigit0 = 48;   // kDigit0 + d for the digit d on the main row
inline constexpr int kLetterA = 65;  // kLetterA + n for the n-th letter, up to 90 for Z
inline constexpr int kF12 = 123;     // not one of the game's keys: it saves a screenshot
// Keys of what lies around the game (none of them is one of the game's keys): pause, help,
// full screen (F11, or Return with Alt held).
inline constexpr int kReturn = 13;
inline constexpr int kPause = 19;
inline constexpr int kF1 = 112;
inline constexpr int kF11 = 122;
inline constexpr int kLeftAlt = 164;
inline constexpr int kRightAlt = 165;
inline constexpr int kMinus = 189;
inline constexpr int kLeftBracket = 219;
inline constexpr int kBackslash = 220;
inline constexpr int kRightBracket = 221;
// Keys without a code of their own: kOtherKey + their SDL scancode (or kUnknownPlace + the low
// bits of the keycode when the scancode is unknown).
inline constexpr int kOtherKey = 0x10000;
inline constexpr int kUnknownPlace = 0x20000;

// The virtual-key code of an SDL key event (its keycode and scancode, as plain integers so
// that this header needs no SDL). Non-Latin layouts (Cyrillic, Greek, ...) give the letter of
// the key's place, so C, F, R, U and V work there too.
int FromSdl(int keycode, int scancode);

}  // namespace VirtualKey
