#pragma once
// OverlayFont: the overlay's font for the browser, made at build time (tools/make_glyphs.cpp)
// from the font the native game finds through fontconfig, at the size of each render scale. A glyph is the coverage
// (alpha, 0..255, top row first) of a text of that one character as the native renderer draws it, in a box of the
// line's height; a text is its characters' boxes side by side, each one advance on from the last (plus the pair's
// kerning).

struct OverlayGlyph {
    int width;
    int height;
    int advance;
    const unsigned char* alpha;  // width * height values
};

// One pair's kerning; the table ends with a pair of zeros.
struct OverlayKerning {
    char left;
    char right;
    int pixels;
};

struct OverlayFont {
    const char* fontFile;  // the font the glyphs were made from
    int pixelSize;
    int lineHeight;
    char first;  // the glyphs are those of first..last
    char last;
    const OverlayGlyph* glyphs;
    const OverlayKerning* kerning;
};

// One font for each render scale, smallest first; the list ends with a font of pixelSize 0.
extern const OverlayFont kOverlayFonts[];
