/*
 * Widens a render to 8 bits per channel and compares it with the stored PNG pixel by pixel.
 * Matches first settles the cases that need no comparison: a requested rewrite, a missing or
 * unreadable file, a different size. Only then does it count differing pixels, and it writes the
 * render out when there are too many.
 */
#include "tests/support/golden_image.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "tests/support/png_image.h"

namespace {

PngImage Widen(const ColorBuffer& buffer) {
    PngImage image;
    image.width = buffer.Width();
    image.height = buffer.Height();
    for (const Rgb565 pixel : buffer.Pixels()) {
        // The top bits are repeated in the low ones, so full intensity stays full: red 31 gives
        // 248 | 7 = 255, and red 16 gives 128 | 4 = 132.
        const unsigned r = pixel >> 11, g = (pixel >> 5) & 63, b = pixel & 31;
        image.rgb.push_back(std::uint8_t((r << 3) | (r >> 2)));
        image.rgb.push_back(std::uint8_t((g << 2) | (g >> 4)));
        image.rgb.push_back(std::uint8_t((b << 3) | (b >> 2)));
    }
    return image;
}

}  // namespace

std::string GoldenImage::PathOf(const std::string& name) {
    return std::string(WALKER_SOURCE_DIR) + "/tests/golden/" + name + ".png";
}

::testing::AssertionResult GoldenImage::Matches(const std::string& name, const ColorBuffer& render,
                                                int channelTolerance, int maxDifferingPixels) {
    const std::string path = PathOf(name);
    const PngImage actual = Widen(render);
    const char* update = std::getenv("WALKER_UPDATE_GOLDEN");
    // Only the exact value 1 rewrites; the null test comes first because a std::string cannot be
    // built from null.
    if (update != nullptr && std::string(update) == "1") {
        actual.Write(path);
        return ::testing::AssertionSuccess() << "rewrote " << path;
    }
    if (!std::filesystem::exists(path)) {
        return ::testing::AssertionFailure()
               << "missing golden image " << path << " (run with WALKER_UPDATE_GOLDEN=1 to create it on purpose)";
    }
    PngImage expected;
    try {
        expected = PngImage::Read(path);
    } catch (const std::exception& error) {
        return ::testing::AssertionFailure() << error.what();
    }
    // The loop below uses one index for both images, so their sizes must agree first.
    if (expected.width != actual.width || expected.height != actual.height) {
        return ::testing::AssertionFailure() << path << " is " << expected.width << " x " << expected.height
                                             << ", the render " << actual.width << " x " << actual.height;
    }
    int differing = 0;
    int worst = 0;
    for (std::size_t i = 0; i < actual.rgb.size(); i += 3) {
        int difference = 0;
        for (std::size_t c = 0; c < 3; ++c) {
            // A pixel counts once, by its worst channel: differences of 8, 0 and 13 make 13, which
            // exceeds a tolerance of 8. A difference of exactly 8 passes.
            difference = std::max(difference, std::abs(int(actual.rgb[i + c]) - int(expected.rgb[i + c])));
        }
        worst = std::max(worst, difference);
        if (difference > channelTolerance) {
            ++differing;
        }
    }
    if (differing > maxDifferingPixels) {
        const std::filesystem::path written =
            std::filesystem::path(WALKER_BINARY_DIR) / "golden_actual" / (name + ".png");
        std::filesystem::create_directories(written.parent_path());
        actual.Write(written.string());
        return ::testing::AssertionFailure()
               << differing << " pixels differ from " << path << " by more than " << channelTolerance << " (worst "
               << worst << "); the render is in " << written.string();
    }
    return ::testing::AssertionSuccess();
}
