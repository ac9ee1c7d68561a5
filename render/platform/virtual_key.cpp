#include "render/platform/virtual_key.h"

#include "render/platform/key_place.h"

namespace VirtualKey {

int FromSdl(int keycode, int scancode) {
    // By physical place first: these must not move with the layout.
    switch (scancode) {
        case KeyPlace::kEscape: return kEscape;
        case KeyPlace::kLeft: return kLeft;
        case KeyPlace::kUp: return kUp;
        case KeyPlace::kRight: return kRight;
        case KeyPlace::kDown: return kDown;
        case KeyPlace::kMinus: return kMinus;
        case KeyPlace::kLeftBracket: return kLeftBracket;
        case KeyPlace::kBackslash: return kBackslash;
        case KeyPlace::kRightBracket: return kRightBracket;
        case KeyPlace::kF12: return kF12;
        case KeyPlace::kReturn: return kReturn;
        case KeyPlace::kPause: return kPause;
        case KeyPlace::kF1: return kF1;
        case KeyPlace::kF11: return kF11;
        case KeyPlace::kLeftAlt: return kLeftAlt;
        case KeyPlace::kRightAlt: return kRightAlt;
        default: break;
    }
    // By the layout's letter or digit.
    if (keycode >= 'a' && keycode <= 'z') return kLetterA + (keycode - 'a');
    if (keycode >= '0' && keycode <= '9') return kDigit0 + (keycode - '0');
    // A key that types a character outside ASCII (a Cyrillic letter, an accented digit-row key):
    // the letter or digit of its place, as on a Latin layout.
    const bool typesNonAscii = keycode > 0x7F && (keycode & KeyPlace::kNoCharacterMark) == 0;
    if (typesNonAscii && scancode >= KeyPlace::kA && scancode <= KeyPlace::kZ) {
        return kLetterA + (scancode - KeyPlace::kA);
    }
    const bool typesNoLetter = typesNonAscii || (keycode > 0 && keycode <= 0x7F);
    if (typesNoLetter && scancode >= KeyPlace::k1 && scancode <= KeyPlace::k9) {
        return kDigit0 + 1 + (scancode - KeyPlace::k1);
    }
    if (typesNoLetter && scancode == KeyPlace::k0) return kDigit0;
    if (scancode > KeyPlace::kUnknown && scancode < KeyPlace::kCount) return kOtherKey + scancode;
    return kUnknownPlace + (keycode & 0xFFFF);
}

}  // namespace VirtualKey
