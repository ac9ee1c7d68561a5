#pragma once
// RunningStatistics: the count, mean, maximum and percentiles of a stream of durations in
// milliseconds, in the same small amount of memory however long the stream runs. The
// percentiles come from a histogram of logarithmic bins, 32 to each doubling from 1 microsecond
// up to about 71 minutes, so a percentile is within about 2 % of the exact one; shorter
// durations count in the first bin, longer ones in the last.

#include <array>
#include <cstdint>

class RunningStatistics {
public:
    static constexpr int kBinsPerDoubling = 32;
    static constexpr int kDoublings = 32;
    static constexpr double kFirstBinMs = 0.001;

    // Counts one duration (negative and NaN count as 0).
    void Add(double milliseconds);

    std::uint64_t Count() const { return count_; }
    double Mean() const { return count_ == 0 ? 0.0 : sum_ / double(count_); }
    double Max() const { return max_; }
    // The duration that a fraction (0..1) of the values do not exceed, within about 2 % and never
    // more than Max(); 0 when nothing has been counted.
    double Percentile(double fraction) const;

private:
    std::array<std::uint64_t, kBinsPerDoubling * kDoublings> bins_{};
    std::uint64_t count_ = 0;
    double sum_ = 0.0;
    double max_ = 0.0;
};
