#pragma once
// KeyPlaceNames: the names of key places (KeyPlace numbers) as SDL names its scancodes: "F5",
// "Space", "Keypad 8", "Left Shift". The native build asks SDL; the browser's has the same names
// in a table written from SDL's at build time. The settings file and the help name the keys that
// have no virtual-key code of their own by these names.

#include <string>

namespace KeyPlaceNames {

// The name of a place, empty for a place without one (or outside 0..KeyPlace::kCount - 1).
std::string NameOf(int place);
// The place of a name, read without regard to letter case; KeyPlace::kUnknown for none.
int PlaceNamed(const std::string& name);

}  // namespace KeyPlaceNames
