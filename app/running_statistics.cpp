/*
 * Sorts durations into logarithmic bins as they arrive and finds percentiles by counting through
 * the bins from the shortest up.
 */
#include "app/running_statistics.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kBins = RunningStatistics::kBinsPerDoubling * RunningStatistics::kDoublings;

int BinOf(double milliseconds) {
    if (!(milliseconds > RunningStatistics::kFirstBinMs)) return 0;
    // For 1 ms, log2(1000) * 32 is about 318.9, so bin 318, whose upper edge is about 1.002 ms.
    const double bin = std::log2(milliseconds / RunningStatistics::kFirstBinMs) * RunningStatistics::kBinsPerDoubling;
    return std::min(kBins - 1, static_cast<int>(bin));
}

// The largest duration that falls into bin.
double UpperEdgeOf(int bin) {
    return RunningStatistics::kFirstBinMs * std::exp2(double(bin + 1) / RunningStatistics::kBinsPerDoubling);
}

}  // namespace

void RunningStatistics::Add(double milliseconds) {
    // Written as a negation so that NaN becomes 0 too.
    if (!(milliseconds > 0.0)) milliseconds = 0.0;
    ++bins_[static_cast<std::size_t>(BinOf(milliseconds))];
    ++count_;
    sum_ += milliseconds;
    max_ = std::max(max_, milliseconds);
}

double RunningStatistics::Percentile(double fraction) const {
    if (count_ == 0) return 0.0;
    const double wanted = std::clamp(fraction, 0.0, 1.0) * double(count_);
    // Ranks start at 1: fraction 0.95 of 10 values gives 9.5, rounded up to the 10th.
    const auto rank = std::max<std::uint64_t>(1, static_cast<std::uint64_t>(std::ceil(wanted)));
    std::uint64_t seen = 0;
    for (int bin = 0; bin < kBins; ++bin) {
        seen += bins_[static_cast<std::size_t>(bin)];
        // The last bin also holds all longer durations, so its edge is no bound and the maximum
        // stands in.
        if (seen >= rank) return bin == kBins - 1 ? max_ : std::min(max_, UpperEdgeOf(bin));
    }
    return max_;
}
