// TextFont in the browser: the glyphs made at build time from the native overlay's font
// (render/web/display/overlay_font.h), one for each render scale's size, blended as the native
// font's are.

#include "render/display/text_font.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "render/platform_error.h"
#include "render/raster/color_buffer.h"
#include "render/web/display/overlay_font.h"

namespace {

// The top bits are repeated in the low ones, so that 0 stays 0 and 31 becomes 248 | 7 = 255; a
// plain shift would stop at 248.
std::uint8_t Expand5(unsigned v) { return static_cast<std::uint8_t>((v << 3) | (v >> 2)); }
std::uint8_t Expand6(unsigned v) { return static_cast<std::uint8_t>((v << 2) | (v >> 4)); }

// Adding 127 rounds the division to the nearest value: source 255 over destination 0 at alpha 128
// gives 32767 / 255 = 128. Alpha 0 returns the destination exactly and 255 the source.
unsigned Blend(unsigned source, unsigned destination, unsigned alpha) {
    return (source * alpha + destination * (255 - alpha) + 127) / 255;
}

// The range check has to come before the indexing, as the table starts at font.first and holds
// nothing outside first..last. The message casts to unsigned char so that a byte above 127 is not
// printed as a negative number.
const OverlayGlyph& GlyphOf(const OverlayFont& font, char c) {
    if (c < font.first || c > font.last) {
        throw PlatformError("DrawText: the character " + std::to_string(static_cast<unsigned char>(c)) +
                            " has no glyph in the browser's overlay font (printable ASCII only)");
    }
    return font.glyphs[c - font.first];
}

int KerningOf(const OverlayFont& font, char left, char right) {
    // The closing pair's zero left ends the search; a pair that is not listed needs no adjustment.
    for (const OverlayKerning* pair = font.kerning; pair->left != 0; ++pair) {
        if (pair->left == left && pair->right == right) return pair->pixels;
    }
    return 0;
}

// The coverage of a whole text: its glyphs' boxes side by side, overlaps kept at the larger.
struct Coverage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> alpha;
};

// Two passes: the first places each glyph and finds the size of the box, which the buffer needs
// before the second can merge the glyphs into it.
Coverage CoverageOf(const OverlayFont& font, std::string_view text) {
    std::vector<int> pens;
    Coverage coverage;
    coverage.height = font.lineHeight;
    int pen = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (i > 0) pen += KerningOf(font, text[i - 1], text[i]);
        // A missing glyph throws here, and Draw calls this before it touches the target, so a text
        // is never left half drawn.
        const OverlayGlyph& glyph = GlyphOf(font, text[i]);
        pens.push_back(pen);
        // The maximum is needed because a later glyph may end further left: one at pen 10 of width
        // 8 reaches 18, the next at pen 16 of width 1 only 17.
        coverage.width = std::max(coverage.width, pen + glyph.width);
        coverage.height = std::max(coverage.height, glyph.height);
        pen += glyph.advance;
    }
    coverage.alpha.assign(std::size_t(coverage.width) * std::size_t(coverage.height), 0);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const OverlayGlyph& glyph = GlyphOf(font, text[i]);
        for (int y = 0; y < glyph.height; ++y) {
            for (int x = 0; x < glyph.width; ++x) {
                std::uint8_t& out = coverage.alpha[std::size_t(y) * coverage.width + std::size_t(pens[i] + x)];
                // Keeping the larger value stops the empty margin of one box from erasing its
                // neighbour's edge: 200 under 0 stays 200.
                out = std::max(out, glyph.alpha[std::size_t(y) * glyph.width + x]);
            }
        }
    }
    return coverage;
}

// Only an exact size matches, since glyphs are not scaled; the result points into the static table
// and is not owned.
const OverlayFont* FontOfSize(int pixelSize) {
    for (const OverlayFont* font = kOverlayFonts; font->pixelSize != 0; ++font) {
        if (font->pixelSize == pixelSize) return font;
    }
    return nullptr;
}

}  // namespace

struct TextFont::Impl {
    const OverlayFont* font;
};

std::string TextFont::FindFontFile() { return kOverlayFonts[0].fontFile; }

std::unique_ptr<TextFont> TextFont::Open(int pixelSize) {
    return std::unique_ptr<TextFont>(new TextFont(FindFontFile(), pixelSize));
}

TextFont::TextFont(std::string path, int pixelSize) : path_(std::move(path)) {
    const OverlayFont* font = FontOfSize(pixelSize);
    if (font == nullptr) {
        std::string sizes;
        for (const OverlayFont* f = kOverlayFonts; f->pixelSize != 0; ++f) {
            sizes += (sizes.empty() ? "" : ", ") + std::to_string(f->pixelSize);
        }
        throw PlatformError("DrawText: the browser's overlay font has no glyphs at " + std::to_string(pixelSize) +
                            " pixels per em (only at " + sizes + ")");
    }
    impl_ = std::make_unique<Impl>(Impl{font});
}

TextFont::~TextFont() = default;

// The point (x, y) is the top left corner of the text's box, which may lie partly or wholly
// outside the target.
void TextFont::Draw(ColorBuffer& target, int x, int y, std::string_view text, std::uint8_t red, std::uint8_t green,
                    std::uint8_t blue) const {
    if (text.empty()) return;
    const Coverage coverage = CoverageOf(*impl_->font, text);
    const std::int64_t left = x, top = y;
    // The bounds are in the box's own coordinates: x = -3 starts at column 3, and a box 20 wide at
    // x = 630 on a 640 wide target stops at column 10. A box wholly outside leaves an empty range.
    // The 64-bit type keeps -left from overflowing at the smallest int.
    const std::int64_t x0 = std::max<std::int64_t>(0, -left);
    const std::int64_t y0 = std::max<std::int64_t>(0, -top);
    const std::int64_t x1 = std::min<std::int64_t>(coverage.width, target.Width() - left);
    const std::int64_t y1 = std::min<std::int64_t>(coverage.height, target.Height() - top);
    for (std::int64_t row = y0; row < y1; ++row) {
        Rgb565* out = target.Row(int(top + row));
        for (std::int64_t column = x0; column < x1; ++column) {
            const unsigned alpha = coverage.alpha[std::size_t(row) * std::size_t(coverage.width) + std::size_t(column)];
            if (alpha == 0) continue;
            Rgb565& pixel = out[left + column];
            // The old pixel is copied first because all three channels are blended from it: red in
            // the top five bits, green in the middle six, blue in the low five.
            const unsigned d = pixel;
            pixel = PackRgb565(Blend(red, Expand5(d >> 11), alpha), Blend(green, Expand6((d >> 5) & 0x3F), alpha),
                               Blend(blue, Expand5(d & 0x1F), alpha));
        }
    }
}
