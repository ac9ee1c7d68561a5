#pragma once
// GoldenImage: compares a render with its committed reference image tests/golden/<name>.png
// (PNG, RGB565 widened to 8 bits). Pixels may differ by `channelTolerance` per 8-bit channel;
// at most `maxDifferingPixels` may differ by more. WALKER_UPDATE_GOLDEN=1 rewrites the image
// on purpose; a missing image is a failure, never a silent regeneration. On a mismatch the
// render is written to the build folder for a look.

#include <string>

#include <gtest/gtest.h>

#include "render/raster/color_buffer.h"

class GoldenImage {
public:
    static constexpr int kChannelTolerance = 8;  // one step of a 5-bit channel
    static constexpr int kMaxDifferingPixels = 8;

    static ::testing::AssertionResult Matches(const std::string& name, const ColorBuffer& render,
                                              int channelTolerance = kChannelTolerance,
                                              int maxDifferingPixels = kMaxDifferingPixels);

    static std::string PathOf(const std::string& name);
};
