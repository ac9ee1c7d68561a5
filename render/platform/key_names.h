#pragma once
// KeyNames: the names of virtual-key codes as a player reads and writes them (in the help and
// the settings file): "Up", "C", "F1", "[", "Pause", "Space", "Keypad 8". Letters and digits are
// their own names, the game's punctuation keys their symbol or a word ("[" or "LeftBracket");
// keys without a code of their own are named as SDL names their place (KeyPlaceNames), or "key 0x..." by their
// code where that name has a "#" or "," in it. Names are read without regard to letter case.
// The names are the same in the browser.

#include <optional>
#include <string>
#include <string_view>

namespace KeyNames {

// The name of a virtual-key code, which Code reads back to it; "key 0x..." for a code without one.
std::string Name(int code);
// The virtual-key code of a name, or none when no key has that name.
std::optional<int> Code(std::string_view name);

}  // namespace KeyNames
