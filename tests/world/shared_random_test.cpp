// The world's random generator: reproducible from a seed, uniform with fine steps, whole
// numbers within range, and re-seeding from an unchanged clock continues instead of repeating.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <set>
#include <vector>

#include "world/shared_random.h"

namespace {

class SharedRandomTest : public ::testing::Test {
protected:
    void SetUp() override {
        random.SetTimeOfDaySource([this] { return clock; });
        random.Seed(1);
    }
    std::vector<float> Draws(int n) {
        std::vector<float> draws;
        for (int i = 0; i < n; ++i) draws.push_back(random.Rnd());
        return draws;
    }
    SharedRandom random;
    float clock = 1000.0f;
};

TEST_F(SharedRandomTest, SameSeedSameDrawsOtherSeedOtherDraws) {
    random.Seed(42);
    const auto first = Draws(100);
    random.Seed(42);
    EXPECT_EQ(Draws(100), first);
    random.Seed(43);
    EXPECT_NE(Draws(100), first);
    random.Seed(0);  // a zero seed is as good as any
    const auto zero = Draws(100);
    EXPECT_EQ(std::set<float>(zero.begin(), zero.end()).size(), 100u);
}

TEST_F(SharedRandomTest, UniformInUnitIntervalWithFineSteps) {
    constexpr int kDraws = 200000;
    constexpr int kBins = 20;
    std::array<int, kBins> histogram{};
    std::set<float> distinct;
    for (int i = 0; i < kDraws; ++i) {
        const float r = random.Rnd();
        ASSERT_GE(r, 0.0f);
        ASSERT_LT(r, 1.0f);
        ++histogram[static_cast<std::size_t>(r * kBins)];
        distinct.insert(r);
    }
    for (int bin = 0; bin < kBins; ++bin) {
        EXPECT_NEAR(histogram[bin], kDraws / kBins, kDraws / kBins * 0.05) << "bin " << bin;
    }
    // With 24 bits per draw about 1200 of 200000 draws repeat; 16 bits would allow 65536 values.
    EXPECT_GT(distinct.size(), 197000u);
}

TEST_F(SharedRandomTest, WholeNumbersCoverExactlyZeroToNMinusOne) {
    for (const int n : {1, 2, 5, 30, 100, 1000}) {
        std::vector<int> seen(static_cast<std::size_t>(n), 0);
        for (int i = 0; i < 50 * n + 200; ++i) {
            const int w = random.Whole(n);
            ASSERT_GE(w, 0) << "n " << n;
            ASSERT_LT(w, n) << "n " << n;
            ++seen[static_cast<std::size_t>(w)];
        }
        for (int v = 0; v < n; ++v)
            EXPECT_GT(seen[static_cast<std::size_t>(v)], 0) << "n " << n << ": " << v << " never drawn";
    }
}

TEST_F(SharedRandomTest, WholeIsOneDrawScaled) {
    random.Seed(9);
    const auto draws = Draws(50);
    random.Seed(9);
    for (const float r : draws) EXPECT_EQ(random.Whole(1000), static_cast<int>(std::floor(double(r) * 1000)));
}

TEST_F(SharedRandomTest, RandomizeWithAnUnchangedClockContinuesTheSequence) {
    random.Seed(5);
    random.Randomize();
    const auto afterFirst = Draws(10);
    random.Randomize();  // the same clock value
    const auto afterSecond = Draws(10);
    EXPECT_NE(afterSecond, afterFirst);
    random.Randomize();
    random.Randomize();  // twice in a row, no draws between
    EXPECT_NE(Draws(10), afterFirst);

    // Reproducible: the same seed and clock repeat the whole story.
    random.Seed(5);
    random.Randomize();
    EXPECT_EQ(Draws(10), afterFirst);
    random.Randomize();
    EXPECT_EQ(Draws(10), afterSecond);
}

TEST_F(SharedRandomTest, RandomizeMixesTheClockIntoTheState) {
    random.Seed(5);
    random.Randomize();
    const auto atThousand = Draws(10);
    // Another clock value from the same state gives another sequence...
    random.Seed(5);
    clock = 1000.0625f;
    random.Randomize();
    EXPECT_NE(Draws(10), atThousand);
    // ...and the same clock value from another state too: the state is not replaced.
    random.Seed(6);
    clock = 1000.0f;
    random.Randomize();
    EXPECT_NE(Draws(10), atThousand);
}

}  // namespace
