// Surface pixels: colour fills clipped to the surface, the two colour byte orders, and text:
// where it lands, its colour, its anti-aliased edges on a transparent background, compared
// with a small stored picture. Set WALKER_UPDATE_GOLDEN=1 to rewrite the picture on purpose.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "render/display/surface.h"
#include "render/display/text_font.h"
#include "tests/display/display_test_support.h"
#include "tests/support/error_of.h"
#include "tests/support/golden_image.h"

namespace {

using display_test::ToRgb888;

constexpr Rgb565 kMarker = 0x1234;  // what a fill must not touch

struct Box {
    int left = 0, top = 0, right = 0, bottom = 0;  // right, bottom exclusive; empty when left >= right
    bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
};

// The smallest box around the pixels that differ from background.
Box InkBox(const ColorBuffer& picture, Rgb565 background) {
    Box box{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    for (int y = 0; y < picture.Height(); ++y) {
        for (int x = 0; x < picture.Width(); ++x) {
            if (picture.At(x, y) == background) continue;
            box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1),
                   std::max(box.bottom, y + 1)};
        }
    }
    return box.left == INT_MAX ? Box{} : box;
}

TEST(SurfaceFillTest, FillsAreClippedToTheSurface) {
    struct Case {
        const char* what;
        SurfaceRect rect;
        FillResult result;
        Box filled;
    };
    const Case cases[] = {
        {"the whole surface", {0, 0, 640, 480}, FillResult::Filled, {0, 0, 640, 480}},
        {"inside", {10, 20, 30, 40}, FillResult::Filled, {10, 20, 30, 40}},
        {"one pixel", {639, 479, 640, 480}, FillResult::Filled, {639, 479, 640, 480}},
        {"over the left and top edges", {-10, -10, 5, 5}, FillResult::Filled, {0, 0, 5, 5}},
        {"over the right and bottom edges", {630, 470, 700, 500}, FillResult::Filled, {630, 470, 640, 480}},
        {"larger than the surface", {INT_MIN, INT_MIN, INT_MAX, INT_MAX}, FillResult::Filled, {0, 0, 640, 480}},
        {"right of the surface", {640, 0, 800, 10}, FillResult::NothingToFill, {}},
        {"above the surface", {0, -20, 10, 0}, FillResult::NothingToFill, {}},
        {"empty", {10, 10, 10, 20}, FillResult::NothingToFill, {}},
        {"inverted", {30, 30, 10, 10}, FillResult::NothingToFill, {}},
    };
    // The rectangle is in display pixels at every render scale: each one fills scale x scale.
    for (const int scale : {1, 3}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + " at scale " + std::to_string(scale));
            Surface surface(scale);
            std::fill(surface.Color().Pixels().begin(), surface.Color().Pixels().end(), kMarker);
            EXPECT_EQ(surface.BltColorFill(c.rect, 0x00FF8040), c.result);
            int wrong = 0;
            for (int y = 0; y < 480 * scale; ++y) {
                for (int x = 0; x < 640 * scale; ++x) {
                    const Rgb565 expected =
                        c.filled.Contains(x / scale, y / scale) ? PackRgb565(0xFF, 0x80, 0x40) : kMarker;
                    if (surface.Color().At(x, y) != expected && wrong++ < 3)
                        ADD_FAILURE() << "pixel " << x << ", " << y;
                }
            }
        }
    }
}

TEST(SurfaceScaleTest, ASurfaceIsScaleTimesTheDisplayInPixelsAndTheDisplayToTheGame) {
    for (const int scale : {1, 2, 4}) {
        Surface surface(scale);
        EXPECT_EQ(surface.Color().Width(), 640 * scale);
        EXPECT_EQ(surface.Color().Height(), 480 * scale);
        SurfaceDesc desc;
        surface.GetSurfaceDesc(desc);
        EXPECT_EQ(desc.width, 640);
        EXPECT_EQ(desc.height, 480);
    }
    for (const int scale : {0, 5, -1}) {
        EXPECT_NE(ErrorOf([&] { Surface surface(scale); }).find("the render scale " + std::to_string(scale)),
                  std::string::npos);
    }
}

TEST(SurfaceFillTest, FillColoursArePacked0x00RRGGBB) {
    struct Case {
        std::uint32_t colour;
        Rgb565 expected;
    };
    const Case cases[] = {
        {0x00000000, 0x0000}, {0x00FF0000, 0xF800}, {0x0000FF00, 0x07E0},
        {0x000000FF, 0x001F}, {0x00FFFFFF, 0xFFFF}, {0xFF000000, 0x0000},  // the top byte is not a colour
        {0x00808080, 0x8410}, {0x00070307, 0x0000},                        // below one 565 step: truncated
    };
    for (const Case& c : cases) {
        Surface surface;
        surface.BltColorFill({0, 0, 1, 1}, c.colour);
        EXPECT_EQ(surface.Color().At(0, 0), c.expected) << std::hex << c.colour;
    }
}

// The most intense pixel of a "0" drawn in colorref on black.
std::uint32_t InkColour(std::uint32_t colorref) {
    Surface surface;
    surface.SetForeColor(colorref);
    surface.DrawText(20, 20, "0", false);
    Rgb565 brightest = 0;
    unsigned best = 0;
    for (Rgb565 p : surface.Color().Pixels()) {
        const std::uint32_t rgb = ToRgb888(p);
        const unsigned sum = (rgb >> 16) + ((rgb >> 8) & 0xFF) + (rgb & 0xFF);
        if (sum > best) best = sum, brightest = p;
    }
    return ToRgb888(brightest);
}

TEST(SurfaceTextTest, ForeColorIsRedInTheLowByte) {
    EXPECT_EQ(InkColour(0x000000FF), 0xFF0000u);
    EXPECT_EQ(InkColour(0x0000FF00), 0x00FF00u);
    EXPECT_EQ(InkColour(0x00FF0000), 0x0000FFu);
    EXPECT_EQ(InkColour(0xAA0000FF), 0xFF0000u);  // the top byte is not a colour
}

// "0" in red at (20, 20) on black, the way the game's overlay draws it, compared in a 24 x 24
// crop at (16, 16) with a tolerance for anti-aliasing differences between FreeType versions.
TEST(SurfaceTextTest, RedZeroMatchesTheStoredPicture) {
    Surface surface;
    surface.BltColorFill({0, 0, 640, 480}, 0);
    surface.SetForeColor(0x0000FF);
    surface.DrawText(20, 20, "0", false);

    constexpr int kLeft = 16, kTop = 16, kSize = 24;
    ColorBuffer crop(kSize, kSize);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) crop.At(x, y) = surface.Color().At(kLeft + x, kTop + y);
    }
    constexpr int kChannelTolerance = 40;
    constexpr int kMaxOutliers = 2;
    EXPECT_TRUE(GoldenImage::Matches("display/text_zero_red", crop, kChannelTolerance, kMaxOutliers));

    // Nothing drawn outside the crop, nothing above or left of (20, 20).
    const Box ink = InkBox(surface.Color(), 0);
    EXPECT_GE(ink.left, 20);
    EXPECT_GE(ink.top, 20);
    EXPECT_LE(ink.right, kLeft + kSize);
    EXPECT_LE(ink.bottom, kTop + kSize);
    EXPECT_GT(ink.right - ink.left, 5);  // a glyph of a readable size
    EXPECT_GT(ink.bottom - ink.top, 8);
}

// At scale 2 the "0" lands at (40, 40) and is drawn from the font at twice the size: about
// twice as large, with edges of its own rather than pixels doubled.
TEST(SurfaceTextTest, AtScaleTwoTheTextIsDrawnFromTheFontAtTwiceTheSize) {
    Surface single(1);
    single.SetForeColor(0x0000FF);
    single.DrawText(20, 20, "0", false);
    Surface twice(2);
    twice.SetForeColor(0x0000FF);
    twice.DrawText(20, 20, "0", false);
    const Box small = InkBox(single.Color(), 0);
    const Box large = InkBox(twice.Color(), 0);
    EXPECT_NEAR(large.left, 2 * small.left, 2);
    EXPECT_NEAR(large.top, 2 * small.top, 2);
    EXPECT_NEAR(large.bottom - large.top, 2 * (small.bottom - small.top), 2);
    EXPECT_NEAR(large.right - large.left, 2 * (small.right - small.left), 2);
    int blocksOfOneColour = 0, inkedBlocks = 0;
    for (int y = large.top & ~1; y < large.bottom; y += 2) {
        for (int x = large.left & ~1; x < large.right; x += 2) {
            const Rgb565 p = twice.Color().At(x, y);
            if (p == 0) continue;
            ++inkedBlocks;
            const bool same = twice.Color().At(x + 1, y) == p && twice.Color().At(x, y + 1) == p &&
                              twice.Color().At(x + 1, y + 1) == p;
            blocksOfOneColour += same ? 1 : 0;
        }
    }
    EXPECT_LT(blocksOfOneColour, inkedBlocks * 3 / 4) << "the text looks blown up from the small size";

    constexpr int kLeft = 32, kTop = 32, kSize = 48;
    ColorBuffer crop(kSize, kSize);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) crop.At(x, y) = twice.Color().At(kLeft + x, kTop + y);
    }
    EXPECT_TRUE(GoldenImage::Matches("display/text_zero_red_at_scale_2", crop, 40, 4));
}

TEST(SurfaceTextTest, TheBackgroundShowsThroughAndEdgesAreBlended) {
    Surface surface;
    const Rgb565 grey = PackRgb565(96, 96, 96);
    surface.BltColorFill({0, 0, 640, 480}, 0x00606060);
    surface.SetForeColor(0x00FFFFFF);
    surface.DrawText(20, 20, "0", false);
    const Box ink = InkBox(surface.Color(), grey);
    ASSERT_GT(ink.right, ink.left);
    // The hole of the "0" keeps the background: the text box is not filled.
    const int cx = (ink.left + ink.right) / 2, cy = (ink.top + ink.bottom) / 2;
    EXPECT_EQ(surface.Color().At(cx, cy), grey);
    // Some edge pixels lie between the background and the ink: anti-aliased glyphs blended.
    int between = 0, white = 0;
    for (int y = ink.top; y < ink.bottom; ++y) {
        for (int x = ink.left; x < ink.right; ++x) {
            const unsigned red = ToRgb888(surface.Color().At(x, y)) >> 16;
            if (red == 255) ++white;
            if (red > 96 + 8 && red < 255 - 8) ++between;
        }
    }
    EXPECT_GT(white, 0);
    EXPECT_GT(between, 4);
}

TEST(SurfaceTextTest, TextIsClippedToTheSurface) {
    struct Case {
        int x, y;
        bool someInk;
    };
    const Case cases[] = {{-4, -6, true},        {634, 472, true},          {640, 100, false},  {100, 480, false},
                          {-1000, -1000, false}, {INT_MAX, INT_MAX, false}, {INT_MIN, 0, false}};
    for (const Case& c : cases) {
        Surface surface;
        surface.SetForeColor(0xFF);
        surface.DrawText(c.x, c.y, "0 0 0", false);
        const Box ink = InkBox(surface.Color(), 0);
        EXPECT_EQ(ink.right > ink.left, c.someInk) << c.x << ", " << c.y;
    }
}

TEST(SurfaceTextTest, EmptyTextDrawsNothingAndTheFlagTrueIsRefused) {
    Surface surface;
    surface.SetForeColor(0xFF);
    surface.DrawText(20, 20, "", false);
    EXPECT_EQ(InkBox(surface.Color(), 0).right, 0);
    EXPECT_NE(ErrorOf([&] { surface.DrawText(20, 20, "0", true); }).find("DrawText: the flag True"), std::string::npos);
}

TEST(TextFontTest, TheFontComesFromFontconfig) {
    const std::string path = TextFont::FindFontFile();
    EXPECT_TRUE(std::filesystem::is_regular_file(path)) << path;
    EXPECT_EQ(TextFont::Open()->Path(), path);
}

// With a fontconfig setup that knows no fonts, the error says so instead of drawing nothing.
TEST(TextFontTest, NoFontIsAClearError) {
    const auto folder = std::filesystem::temp_directory_path() / ("walker_fonts_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder / "empty");
    const auto config = folder / "fonts.conf";
    std::ofstream(config) << "<?xml version=\"1.0\"?>\n<fontconfig><dir>" << (folder / "empty").string()
                          << "</dir><cachedir>" << (folder / "cache").string() << "</cachedir></fontconfig>\n";
    const char* old = std::getenv("FONTCONFIG_FILE");
    const std::optional<std::string> saved = old != nullptr ? std::optional<std::string>(old) : std::nullopt;
    setenv("FONTCONFIG_FILE", config.c_str(), 1);
    const std::string error = ErrorOf([] { TextFont::FindFontFile(); });
    if (saved) {
        setenv("FONTCONFIG_FILE", saved->c_str(), 1);
    } else {
        unsetenv("FONTCONFIG_FILE");
    }
    std::filesystem::remove_all(folder);
    EXPECT_EQ(error, "DrawText: no font found through fontconfig");
}

}  // namespace
