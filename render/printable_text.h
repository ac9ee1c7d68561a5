#pragma once
// PrintableText: outside text (a file's bytes, a path, an argument) as it may be shown in a
// message on a terminal. Printable ASCII stays as it is; every other byte becomes \xNN, so a message never carries
// control codes and shows exactly what was given.

#include <cstddef>
#include <string>
#include <string_view>

// At most maxShown bytes of text, then "...".
inline std::string PrintableText(std::string_view text, std::size_t maxShown = 200) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string shown;
    for (std::size_t i = 0; i < text.size() && i < maxShown; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x7f) {
            shown += static_cast<char>(c);
        } else {
            shown += "\\x";
            shown += kHex[c >> 4];
            shown += kHex[c & 0xf];
        }
    }
    if (text.size() > maxShown) shown += "...";
    return shown;
}
