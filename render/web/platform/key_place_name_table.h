#pragma once
// The names of the key places for the browser, written at build time (tools/make_key_names.cpp)
// from SDL's names of its scancodes: kKeyPlaceNameTable[place], an empty name where SDL has none.

#include "render/platform/key_place.h"

extern const char* const kKeyPlaceNameTable[KeyPlace::kCount];
