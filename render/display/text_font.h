#pragma once
// TextFont: a font of the overlay text, found through fontconfig ("DejaVu Sans", else
// any "sans-serif") and opened with SDL2_ttf; a surface opens one at its first text. It renders
// anti-aliased glyphs and blends them onto RGB565 pixels with a transparent background.
// SDL and fontconfig types stay in the .cpp.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class ColorBuffer;

class TextFont {
public:
    static constexpr int kPixelSize = 14;  // pixels per em: digits about 10 pixels high, lines about 17 apart

    // Opens the overlay's font at pixelSize pixels per em (kPixelSize times the render scale). Throws PlatformError
    // "DrawText: no font found through fontconfig" when fontconfig knows no font, or naming the file SDL2_ttf cannot
    // open.
    static std::unique_ptr<TextFont> Open(int pixelSize = kPixelSize);
    // The font file fontconfig gives for the overlay; PlatformError as above when there is none.
    static std::string FindFontFile();

    ~TextFont();
    TextFont(const TextFont&) = delete;
    TextFont& operator=(const TextFont&) = delete;

    const std::string& Path() const { return path_; }
    // Blends text onto target with the top-left corner of its line box at pixel (x, y), clipped
    // to target. Empty text draws nothing. Throws PlatformError naming the call when SDL2_ttf fails.
    void Draw(ColorBuffer& target, int x, int y, std::string_view text, std::uint8_t red, std::uint8_t green,
              std::uint8_t blue) const;

private:
    TextFont(std::string path, int pixelSize);

    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::string path_;
};
