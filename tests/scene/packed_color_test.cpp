// Colours packed as 0xAARRGGBB: always opaque, each channel clamped to 0..1 and rounded.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "render/scene/packed_color.h"

namespace {

TEST(PackColorRGB, ChannelsClampedAndRounded) {
    struct Case {
        float red, green, blue;
        std::uint32_t packed;
    };
    const Case cases[] = {
        {0, 0, 0, 0xFF000000u},
        {1, 1, 1, 0xFFFFFFFFu},
        {1, 0, 0, 0xFFFF0000u},
        {0, 1, 0, 0xFF00FF00u},
        {0, 0, 1, 0xFF0000FFu},
        {0.5f, 0.7f, 0.2f, 0xFF80B333u},                               // 127.5 and 178.5 round up; 51 is exact
        {0.0019f, 0.0019f, 0.0021f, 0xFF000001u},                      // below half a step 0, above it 1
        {-3, 7, std::numeric_limits<float>::infinity(), 0xFF00FFFFu},  // clamped
        {std::numeric_limits<float>::quiet_NaN(), 1, -std::numeric_limits<float>::infinity(),
         0xFF00FF00u},  // not a number: 0
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PackColorRGB(c.red, c.green, c.blue), c.packed) << c.red << " " << c.green << " " << c.blue;
    }
}

}  // namespace
