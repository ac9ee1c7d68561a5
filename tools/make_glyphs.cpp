// make_glyphs: writes the overlay's glyph tables for the browser build, a C++ source file,
// from the font the native game draws its overlay with (the font TextFont finds through
// fontconfig, with TextFont's hinting), one table for each render scale (TextFont's size times
// the scale). Each printable ASCII character is rendered by
// SDL2_ttf as the native game renders a text of that one character, so that a one-character
// text is the same pixels on both platforms; the table also holds each character's advance
// and the kerning of the pairs that have one.
//
//     make_glyphs OUTPUT.cpp
//
// Built and run natively by `make web`; the browser build itself has no SDL2_ttf.

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "render/display/text_font.h"
#include "render/platform/display_size.h"
#include "render/platform_error.h"

namespace {

constexpr char kFirst = ' ';
constexpr char kLast = '~';

int Fail(const std::string& message) {
    std::fprintf(stderr, "make_glyphs: %s\n", message.c_str());
    return 1;
}

// Appends to out the table of font, its names ending in index; false
// (after saying why) when SDL2_ttf fails.
bool WriteFont(std::ostringstream& out, TTF_Font* font, int index) {
    const std::string suffix = std::to_string(index);
    std::ostringstream glyphs;
    for (char c = kFirst; c <= kLast; ++c) {
        int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
        if (TTF_GlyphMetrics32(font, static_cast<Uint32>(c), &minX, &maxX, &minY, &maxY, &advance) != 0) {
            {
                Fail(std::string("TTF_GlyphMetrics32: ") + TTF_GetError());
                return false;
            }
        }
        const char text[2] = {c, '\0'};
        int width = 0, height = TTF_FontHeight(font);
        std::string alpha;
        SDL_Surface* rendered = TTF_RenderUTF8_Blended(font, text, SDL_Color{255, 255, 255, 255});
        if (rendered != nullptr) {
            SDL_Surface* argb = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0);
            SDL_FreeSurface(rendered);
            if (argb == nullptr) {
                Fail(std::string("SDL_ConvertSurfaceFormat: ") + SDL_GetError());
                return false;
            }
            width = argb->w;
            height = argb->h;
            for (int y = 0; y < argb->h; ++y) {
                const auto* row =
                    reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(argb->pixels) + y * argb->pitch);
                for (int x = 0; x < argb->w; ++x) alpha += std::to_string(row[x] >> 24) + ",";
            }
            SDL_FreeSurface(argb);
        }
        const std::string name = "kAlpha" + suffix + "_" + std::to_string(c - kFirst);
        out << "const unsigned char " << name << "[] = {" << (alpha.empty() ? "0" : alpha) << "};\n";
        glyphs << "    {" << width << ", " << height << ", " << advance << ", " << name << "},\n";
    }
    out << "\nconst OverlayGlyph kGlyphs" << suffix << "[] = {\n"
        << glyphs.str() << "};\n\nconst OverlayKerning kKerning" << suffix << "[] = {\n";
    for (char left = kFirst; left <= kLast; ++left) {
        for (char right = kFirst; right <= kLast; ++right) {
            const int kerning =
                TTF_GetFontKerningSizeGlyphs32(font, static_cast<Uint32>(left), static_cast<Uint32>(right));
            if (kerning != 0)
                out << "    {'" << (left == '\'' || left == '\\' ? "\\" : "") << left << "', '"
                    << (right == '\'' || right == '\\' ? "\\" : "") << right << "', " << kerning << "},\n";
        }
    }
    out << "    {0, 0, 0},\n};\n\n";
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return Fail("usage: make_glyphs OUTPUT.cpp");
    std::string fontFile;
    try {
        fontFile = TextFont::FindFontFile();
    } catch (const PlatformError& error) {
        return Fail(error.what());
    }
    if (TTF_Init() != 0) return Fail(std::string("TTF_Init: ") + TTF_GetError());

    std::ostringstream out;
    out << "// Written by tools/make_glyphs.cpp from " << fontFile << " at " << TextFont::kPixelSize
        << " pixels per em times each render scale: do not edit.\n\n"
        << "#include \"render/web/display/overlay_font.h\"\n\nnamespace {\n\n";
    std::ostringstream fonts;
    for (int scale = kMinRenderScale; scale <= kMaxRenderScale; ++scale) {
        const int pixelSize = TextFont::kPixelSize * scale;
        TTF_Font* font = TTF_OpenFont(fontFile.c_str(), pixelSize);
        if (font == nullptr) return Fail("TTF_OpenFont " + fontFile + ": " + TTF_GetError());
        TTF_SetFontHinting(font, TTF_HINTING_NORMAL);
        const bool written = WriteFont(out, font, scale);
        fonts << "    {\"" << fontFile << "\", " << pixelSize << ", " << TTF_FontHeight(font) << ", '" << kFirst
              << "', '" << kLast << "', kGlyphs" << scale << ", kKerning" << scale << "},\n";
        TTF_CloseFont(font);
        if (!written) return 1;
    }
    out << "}  // namespace\n\nconst OverlayFont kOverlayFonts[] = {\n"
        << fonts.str() << "    {nullptr, 0, 0, 0, 0, nullptr, nullptr},\n};\n";
    TTF_Quit();

    std::ofstream file(argv[1], std::ios::binary);
    file << out.str();
    file.close();
    if (!file) return Fail(std::string("cannot write ") + argv[1]);
    return 0;
}
