#pragma once
// KeyPlace: the physical places of keys, as USB HID usage numbers (the numbers SDL gives its
// scancodes and a browser's KeyboardEvent.code names), and the mark of a keycode that types
// no character (SDLK_SCANCODE_MASK). Both platforms hand keys to VirtualKey::FromSdl in these
// numbers; the SDL event queue checks at compile time that they are SDL's.

namespace KeyPlace {

inline constexpr int kUnknown = 0;
inline constexpr int kA = 4;  // kA + n for the n-th letter's place, up to kZ
inline constexpr int kZ = 29;
inline constexpr int k1 = 30;  // k1 + n - 1 for the digit n's place, up to k9
inline constexpr int k9 = 38;
inline constexpr int k0 = 39;
inline constexpr int kReturn = 40;
inline constexpr int kEscape = 41;
inline constexpr int kMinus = 45;
inline constexpr int kLeftBracket = 47;
inline constexpr int kRightBracket = 48;
inline constexpr int kBackslash = 49;
inline constexpr int kF1 = 58;
inline constexpr int kF11 = 68;
inline constexpr int kF12 = 69;
inline constexpr int kPause = 72;
inline constexpr int kRight = 79;
inline constexpr int kLeft = 80;
inline constexpr int kDown = 81;
inline constexpr int kUp = 82;
inline constexpr int kLeftAlt = 226;
inline constexpr int kRightAlt = 230;
inline constexpr int kCount = 512;  // places are below this
// A keycode with this bit set types no character: it is the key's place with the bit added.
inline constexpr int kNoCharacterMark = 1 << 30;

}  // namespace KeyPlace
