/*
 * Finds a font file through fontconfig, opens it with SDL_ttf and blends rendered text into an
 * RGB565 buffer. Open looks up the path and constructs the font, whose Impl pairs the library's
 * start and stop with the font's lifetime. Draw renders the whole string to a temporary ARGB
 * surface, clips it against the target and mixes it in pixel by pixel by its alpha. Failures are
 * thrown as PlatformError.
 */
#include "render/display/text_font.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>

#include "render/platform_error.h"
#include "render/raster/color_buffer.h"

namespace {

constexpr const char* kNoFont = "DrawText: no font found through fontconfig";

// The file of the best match for pattern text, or "" when fontconfig has none.
std::string MatchFile(FcConfig* config, const char* patternText) {
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(patternText));
    if (pattern == nullptr) return "";
    // Both substitutions must precede the match: they apply the user's configuration and fill in
    // the properties the pattern leaves out.
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, pattern, &result);
    FcPatternDestroy(pattern);
    std::string path;
    if (match != nullptr) {
        FcChar8* file = nullptr;
        if (result == FcResultMatch && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
            file != nullptr) {
            // The string belongs to match, so it is copied before match is destroyed.
            path = reinterpret_cast<const char*>(file);
        }
        FcPatternDestroy(match);
    }
    return path;
}

// Repeats the top bits in the low ones so that full range maps to full range: 31 gives 248 | 7 =
// 255, and 16 gives 128 | 4 = 132.
std::uint8_t Expand5(unsigned v) { return static_cast<std::uint8_t>((v << 3) | (v >> 2)); }
std::uint8_t Expand6(unsigned v) { return static_cast<std::uint8_t>((v << 2) | (v >> 4)); }

// source over destination with coverage alpha (0..255), in 8-bit channels.
unsigned Blend(unsigned source, unsigned destination, unsigned alpha) {
    // Adding 127 rounds to nearest: source 10 over 0 at alpha 150 gives 1627 / 255 = 6, where
    // truncating 1500 / 255 would give 5.
    return (source * alpha + destination * (255 - alpha) + 127) / 255;
}

}  // namespace

struct TextFont::Impl {
    TTF_Font* font = nullptr;
    ~Impl() {
        // The font must be closed before TTF_Quit shuts the library down; it is null when opening
        // failed.
        if (font != nullptr) TTF_CloseFont(font);
        TTF_Quit();
    }
};

std::string TextFont::FindFontFile() {
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (config == nullptr) throw PlatformError(kNoFont);
    std::string path = MatchFile(config, "DejaVu Sans");
    // Reached only if the first match yields no file; fontconfig normally answers with the nearest
    // font even when the named one is not installed.
    if (path.empty()) path = MatchFile(config, "sans-serif");
    FcConfigDestroy(config);
    if (path.empty()) throw PlatformError(kNoFont);
    return path;
}

std::unique_ptr<TextFont> TextFont::Open(int pixelSize) {
    return std::unique_ptr<TextFont>(new TextFont(FindFontFile(), pixelSize));
}

TextFont::TextFont(std::string path, int pixelSize) : path_(std::move(path)) {
    if (TTF_Init() != 0) throw PlatformError(std::string("DrawText: TTF_Init: ") + TTF_GetError());
    impl_ = std::make_unique<Impl>();  // from here on, TTF_Quit balances TTF_Init
    impl_->font = TTF_OpenFont(path_.c_str(), pixelSize);
    // Throwing from the constructor skips ~TextFont, but the finished impl_ member is still
    // destroyed, so TTF_Quit runs.
    if (impl_->font == nullptr) throw PlatformError("DrawText: TTF_OpenFont " + path_ + ": " + TTF_GetError());
    TTF_SetFontHinting(impl_->font, TTF_HINTING_NORMAL);
}

TextFont::~TextFont() = default;

void TextFont::Draw(ColorBuffer& target, int x, int y, std::string_view text, std::uint8_t red, std::uint8_t green,
                    std::uint8_t blue) const {
    // SDL_ttf reports zero-width text as an error, which would become an exception below.
    if (text.empty()) return;
    // A string_view need not end in a zero byte, which the C call requires.
    const std::string terminated(text);
    SDL_Surface* glyphs = TTF_RenderUTF8_Blended(impl_->font, terminated.c_str(), SDL_Color{red, green, blue, 255});
    if (glyphs == nullptr) throw PlatformError(std::string("DrawText: TTF_RenderUTF8_Blended: ") + TTF_GetError());
    // Fixes the channel layout that the shifts in the loop rely on.
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(glyphs, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(glyphs);
    if (argb == nullptr) throw PlatformError(std::string("DrawText: SDL_ConvertSurfaceFormat: ") + SDL_GetError());

    // The glyph pixels (column, row) that land on the target, in 64 bits: x and y may be anywhere.
    const std::int64_t left = x, top = y;
    // With x = -5 the first column used is 5, landing on target column 0; with x = 630 on a
    // 640-wide target, at most 10 columns are used. Text wholly outside leaves a start at or past
    // its end, so the loops do not run.
    const std::int64_t x0 = std::max<std::int64_t>(0, -left);
    const std::int64_t y0 = std::max<std::int64_t>(0, -top);
    const std::int64_t x1 = std::min<std::int64_t>(argb->w, target.Width() - left);
    const std::int64_t y1 = std::min<std::int64_t>(argb->h, target.Height() - top);
    for (std::int64_t row = y0; row < y1; ++row) {
        // Rows are stepped in bytes by pitch, which may exceed the width times four.
        const auto* in = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(argb->pixels) +
                                                                std::size_t(row) * std::size_t(argb->pitch));
        Rgb565* out = target.Row(int(top + row));
        for (std::int64_t column = x0; column < x1; ++column) {
            const std::uint32_t p = in[column];
            const unsigned alpha = p >> 24;
            if (alpha == 0) continue;
            Rgb565& pixel = out[left + column];
            const unsigned d = pixel;
            // The old pixel is widened to 8 bits per channel so that it mixes on the same scale as
            // the glyph colour, then the result is packed again.
            pixel = PackRgb565(Blend((p >> 16) & 0xFF, Expand5(d >> 11), alpha),
                               Blend((p >> 8) & 0xFF, Expand6((d >> 5) & 0x3F), alpha),
                               Blend(p & 0xFF, Expand5(d & 0x1F), alpha));
        }
    }
    SDL_FreeSurface(argb);
}
