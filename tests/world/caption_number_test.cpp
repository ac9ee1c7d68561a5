// The text of one caption value: plain decimals in the middle range, exponents outside it,
// seven significant digits at most.

#include <gtest/gtest.h>

#include <limits>

#include "world/caption_number.h"

namespace {

TEST(CaptionNumber, TextOfEachValue) {
    struct Case {
        float value;
        const char* text;
    };
    const Case cases[] = {
        {0.0f, "0"},
        {-0.0f, "0"},
        {0.09f, "0.09"},  // stored as 0.0900000036
        {1.0f, "1"},
        {-2.92f, "-2.92"},
        {100.0f, "100"},
        {1234567.0f, "1234567"},
        {123456.7f, "123456.7"},
        {0.1f + 0.2f, "0.3"},        // 0.300000012: seven digits are enough
        {1.0f / 3.0f, "0.3333333"},  // rounded to seven digits
        {2.0f / 3.0f, "0.6666667"},
        {-99.99999f, "-99.99999"},
        {1.0029999f, "1.003"},  // eight digits round up to a shorter text
        {0.0001f, "0.0001"},
        {0.00012345f, "0.00012345"},
        {0.00001f, "1E-05"},
        {1e-7f, "1E-07"},
        {-1.5e-12f, "-1.5E-12"},
        {9999999.0f, "9999999"},
        {12345678.0f, "1.234568E+07"},
        {1e10f, "1E+10"},
        {3.4028235e38f, "3.402823E+38"},
        {std::numeric_limits<float>::denorm_min(), "1E-45"},
        {std::numeric_limits<float>::infinity(), "inf"},
        {-std::numeric_limits<float>::infinity(), "-inf"},
        {std::numeric_limits<float>::quiet_NaN(), "nan"},
    };
    for (const auto& c : cases) EXPECT_EQ(CaptionNumber(c.value), c.text) << c.text;
}

}  // namespace
