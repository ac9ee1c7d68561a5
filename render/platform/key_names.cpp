#include "render/platform/key_names.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cstdio>

#include "render/platform/key_place.h"
#include "render/platform/key_place_names.h"
#include "render/platform/virtual_key.h"

namespace {

struct Named {
    int code;
    const char* name;   // the name shown
    const char* other;  // another name read, or nullptr
};

constexpr std::array kNamed = {
    Named{VirtualKey::kEscape, "Escape", "Esc"},
    Named{VirtualKey::kLeft, "Left", nullptr},
    Named{VirtualKey::kUp, "Up", nullptr},
    Named{VirtualKey::kRight, "Right", nullptr},
    Named{VirtualKey::kDown, "Down", nullptr},
    Named{VirtualKey::kMinus, "-", "Minus"},
    Named{VirtualKey::kLeftBracket, "[", "LeftBracket"},
    Named{VirtualKey::kBackslash, "\\", "Backslash"},
    Named{VirtualKey::kRightBracket, "]", "RightBracket"},
    Named{VirtualKey::kReturn, "Return", "Enter"},
    Named{VirtualKey::kPause, "Pause", nullptr},
    Named{VirtualKey::kLeftAlt, "Left Alt", "LeftAlt"},
    Named{VirtualKey::kRightAlt, "Right Alt", "RightAlt"},
};

bool SameWords(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

namespace KeyNames {

std::string Name(int code) {
    for (const Named& named : kNamed) {
        if (named.code == code) return named.name;
    }
    if (code >= VirtualKey::kLetterA && code < VirtualKey::kLetterA + 26) return std::string(1, char(code));
    if (code >= VirtualKey::kDigit0 && code < VirtualKey::kDigit0 + 10) return std::string(1, char(code));
    if (code == VirtualKey::kF1) return "F1";
    if (code == VirtualKey::kF11) return "F11";
    if (code == VirtualKey::kF12) return "F12";
    if (code > VirtualKey::kOtherKey && code < VirtualKey::kOtherKey + KeyPlace::kCount) {
        const std::string name = KeyPlaceNames::NameOf(code - VirtualKey::kOtherKey);
        // A name the settings file could not hold as it is ("#" starts a comment, "," parts a
        // list) is written by its code instead.
        const bool writable =
            !name.empty() && name.find_first_of("#,") == std::string::npos && name.front() != ' ' && name.back() != ' ';
        if (writable && Code(name) == code) return name;
    }
    char text[32];
    std::snprintf(text, sizeof text, "key 0x%X", unsigned(code));
    return text;
}

std::optional<int> Code(std::string_view name) {
    if (name.empty()) return std::nullopt;
    // "key 0x10032": a key by its code, as Name writes one without a name of its own.
    constexpr std::string_view kByCode = "key 0x";
    if (name.size() > kByCode.size() && SameWords(name.substr(0, kByCode.size()), kByCode)) {
        unsigned value = 0;
        const std::string_view digits = name.substr(kByCode.size());
        const auto read = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
        if (read.ec != std::errc() || read.ptr != digits.data() + digits.size() || value > 0xFFFFF) return std::nullopt;
        return int(value);
    }
    for (const Named& named : kNamed) {
        if (SameWords(name, named.name) || (named.other != nullptr && SameWords(name, named.other))) return named.code;
    }
    if (name.size() == 1) {
        const char c = char(std::toupper(static_cast<unsigned char>(name[0])));
        if (c >= 'A' && c <= 'Z') return VirtualKey::kLetterA + (c - 'A');
        if (c >= '0' && c <= '9') return VirtualKey::kDigit0 + (c - '0');
    }
    // The others by the name of their place (F1 ... F12 among them); a place that has a code
    // of its own gives that code, as a key press there would.
    const std::string terminated(name);
    const int place = KeyPlaceNames::PlaceNamed(terminated);
    if (place == KeyPlace::kUnknown) return std::nullopt;
    const int code = VirtualKey::FromSdl(KeyPlace::kNoCharacterMark | place, place);
    // A letter or digit place is named by its letter or digit, above: never by SDL's name.
    if (code >= VirtualKey::kLetterA && code < VirtualKey::kLetterA + 26) return std::nullopt;
    return code;
}

}  // namespace KeyNames
