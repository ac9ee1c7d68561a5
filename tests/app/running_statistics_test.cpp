// RunningStatistics: the figures of a stream against the exact ones of the same values kept
// and sorted.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <vector>

#include "app/running_statistics.h"

namespace {

// The exact percentile by the same rule: the smallest value that fraction of the values do not exceed.
double ExactPercentile(std::vector<double> values, double fraction) {
    // The values came in by copy, so sorting leaves the caller's list in its order.
    std::sort(values.begin(), values.end());
    // For 20000 values the fraction 0.5 gives rank 10000, which is index 9999. Fraction 0 would
    // give rank 0, so the rank is raised to 1 and the smallest value is returned.
    const auto rank = std::max<std::size_t>(1, static_cast<std::size_t>(std::ceil(fraction * double(values.size()))));
    return values[rank - 1];
}

TEST(RunningStatisticsTest, FiguresMatchTheExactOnesOfTheSameValues) {
    std::mt19937_64 random(7);
    struct Case {
        const char* name;
        std::function<double()> next;
    };
    // The third stream has about 100 slow values in 20000. Fraction 0.99 asks for rank 19800,
    // still among the fast 0.3 ms, and 0.999 for rank 19980, among the slow ones, so the checks
    // fall on both sides of the jump.
    const Case cases[] = {
        {"uniform 0.01 to 100 ms", [&] { return std::uniform_real_distribution<double>(0.01, 100.0)(random); }},
        {"log-normal around 2 ms", [&] { return std::lognormal_distribution<double>(std::log(2.0), 1.0)(random); }},
        {"mostly fast, a few slow",
         [&] { return std::bernoulli_distribution(0.995)(random) ? 0.3 : 250.0 + random() % 100; }},
        {"one value", [] { return 16.6667; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RunningStatistics statistics;
        std::vector<double> values;
        for (int i = 0; i < 20000; ++i) {
            values.push_back(c.next());
            statistics.Add(values.back());
        }
        double sum = 0;
        for (const double v : values) sum += v;
        EXPECT_EQ(statistics.Count(), values.size());
        EXPECT_NEAR(statistics.Mean(), sum / double(values.size()), 1e-9 * sum);
        EXPECT_EQ(statistics.Max(), *std::max_element(values.begin(), values.end()));
        for (const double fraction : {0.0, 0.01, 0.5, 0.9, 0.99, 0.999, 1.0}) {
            const double exact = ExactPercentile(values, fraction);
            // The statistics sort values into bins, so a percentile is held to 2.5 percent of the
            // exact value, while the count and the maximum must be exact.
            EXPECT_NEAR(statistics.Percentile(fraction), exact, 0.025 * exact) << "fraction " << fraction;
            EXPECT_LE(statistics.Percentile(fraction), statistics.Max());
        }
    }
}

TEST(RunningStatisticsTest, ValuesOutsideTheBinsAndBadOnesStillCount) {
    RunningStatistics none;
    EXPECT_EQ(none.Percentile(0.5), 0.0);
    EXPECT_EQ(none.Mean(), 0.0);

    RunningStatistics statistics;
    // Zero, a negative value, a NaN and a value far below the first bin must each be counted, and
    // even the highest percentile stays near the first bin. The NaN must not spread into the mean.
    statistics.Add(0.0);
    statistics.Add(-3.0);
    statistics.Add(std::numeric_limits<double>::quiet_NaN());
    statistics.Add(1e-9);
    EXPECT_EQ(statistics.Count(), 4u);
    EXPECT_LE(statistics.Percentile(1.0), 1.03 * RunningStatistics::kFirstBinMs);
    EXPECT_FALSE(std::isnan(statistics.Mean()));
    statistics.Add(1e12);  // beyond the last bin
    EXPECT_EQ(statistics.Max(), 1e12);
    EXPECT_EQ(statistics.Percentile(1.0), 1e12);
    // With five values the median is the third, still one of the small ones, so the huge value
    // does not move it.
    EXPECT_LE(statistics.Percentile(0.5), 1.03 * RunningStatistics::kFirstBinMs);
}

}  // namespace
