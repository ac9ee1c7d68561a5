// KeyPlaceNames in the browser: SDL's names of the places, from the table made at build time.

#include "render/platform/key_place_names.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "render/platform/key_place.h"
#include "render/web/platform/key_place_name_table.h"

namespace KeyPlaceNames {

std::string NameOf(int place) {
    // The check guards the table's bounds; the unknown place and anything outside the table get an
    // empty name.
    if (place <= KeyPlace::kUnknown || place >= KeyPlace::kCount) return {};
    return kKeyPlaceNameTable[place];
}

int PlaceNamed(const std::string& name) {
    // Places without a name have an empty entry, which an empty name would otherwise match.
    if (name.empty()) return KeyPlace::kUnknown;
    // tolower is undefined for most negative values, hence the cast.
    const auto lower = [](char c) { return std::tolower(static_cast<unsigned char>(c)); };
    for (int place = KeyPlace::kUnknown + 1; place < KeyPlace::kCount; ++place) {
        const std::string_view known = kKeyPlaceNameTable[place];
        // The sizes are compared first because std::equal reads as many characters of name as
        // known has.
        if (known.size() == name.size() && std::equal(known.begin(), known.end(), name.begin(),
                                                      [&](char a, char b) { return lower(a) == lower(b); })) {
            return place;
        }
    }
    return KeyPlace::kUnknown;
}

}  // namespace KeyPlaceNames
