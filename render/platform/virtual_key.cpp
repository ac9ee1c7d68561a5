#include "render/platform/virtual_key.h"

#include <SDL.h>

namespace VirtualKey {

int FromSdl(int keycode, int scancode) {
    // By physical place first: these must not move with the layout.
    switch (scancode) {
        case SDL_SCANCODE_ESCAPE: return kEscape;
        case SDL_SCANCODE_LEFT: return kLeft;
        case SDL_SCANCODE_UP: return kUp;
        case SDL_SCANCODE_RIGHT: return kRight;
        case SDL_SCANCODE_DOWN: return kDown;
        case SDL_SCANCODE_MINUS: return kMinus;
        case SDL_SCANCODE_LEFTBRACKET: return kLeftBracket;
        case SDL_SCANCODE_BACKSLASH: return kBackslash;
        case SDL_SCANCODE_RIGHTBRACKET: return kRightBracket;
        case SDL_SCANCODE_F12: return kF12;
        case SDL_SCANCODE_RETURN: return kReturn;
        case SDL_SCANCODE_PAUSE: return kPause;
        case SDL_SCANCODE_F1: return kF1;
        case SDL_SCANCODE_F11: return kF11;
        case SDL_SCANCODE_LALT: return kLeftAlt;
        case SDL_SCANCODE_RALT: return kRightAlt;
        default: break;
    }
    // By the layout's letter or digit.
    if (keycode >= 'a' && keycode <= 'z') return kLetterA + (keycode - 'a');
    if (keycode >= '0' && keycode <= '9') return kDigit0 + (keycode - '0');
    // A key that types a character outside ASCII (a Cyrillic letter, an accented digit-row key):
    // the letter or digit of its place, as on a Latin layout.
    const bool typesNonAscii = keycode > 0x7F && (keycode & SDLK_SCANCODE_MASK) == 0;
    if (typesNonAscii && scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) {
        return kLetterA + (scancode - SDL_SCANCODE_A);
    }
    const bool typesNoLetter = typesNonAscii || (keycode > 0 && keycode <= 0x7F);
    if (typesNoLetter && scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9) {
        return kDigit0 + 1 + (scancode - SDL_SCANCODE_1);
    }
    if (typesNoLetter && scancode == SDL_SCANCODE_0) return kDigit0;
    if (scancode > SDL_SCANCODE_UNKNOWN && scancode < SDL_NUM_SCANCODES) return kOtherKey + scancode;
    return kUnknownPlace + (keycode & 0xFFFF);
}

}  // namespace VirtualKey
