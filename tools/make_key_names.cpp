// make_key_names: writes the browser build's table of key place names, a C++ source file, from
// SDL's names of its scancodes, so that the settings file and the help name a key alike on both
// platforms.
//
//     make_key_names OUTPUT.cpp
//
// Built and run natively by `make web`; the browser build itself has no SDL.

#include <SDL.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "render/platform/key_place.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "make_key_names: usage: make_key_names OUTPUT.cpp\n");
        return 1;
    }
    static_assert(KeyPlace::kCount == SDL_NUM_SCANCODES);
    std::ostringstream out;
    out << "// Written by tools/make_key_names.cpp from SDL's scancode names: do not edit.\n\n"
        << "#include \"render/web/platform/key_place_name_table.h\"\n\n"
        << "const char* const kKeyPlaceNameTable[KeyPlace::kCount] = {\n";
    for (int place = 0; place < KeyPlace::kCount; ++place) {
        out << "    \"";
        for (const char c : std::string(SDL_GetScancodeName(static_cast<SDL_Scancode>(place)))) {
            if (c == '"' || c == '\\') out << '\\';
            out << c;
        }
        out << "\",\n";
    }
    out << "};\n";
    std::ofstream file(argv[1], std::ios::binary);
    file << out.str();
    file.close();
    if (!file) {
        std::fprintf(stderr, "make_key_names: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
