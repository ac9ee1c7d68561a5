/*
 * Translates between key places and SDL's scancode names, checking the range first because NameOf
 * casts the number to SDL's enum.
 */
#include "render/platform/key_place_names.h"

#include <SDL.h>

#include "render/platform/key_place.h"

namespace KeyPlaceNames {

std::string NameOf(int place) {
    if (place <= KeyPlace::kUnknown || place >= KeyPlace::kCount) return {};
    return SDL_GetScancodeName(static_cast<SDL_Scancode>(place));
}

int PlaceNamed(const std::string& name) { return SDL_GetScancodeFromName(name.c_str()); }

}  // namespace KeyPlaceNames
