// The main loop's pace on a fake clock: passes keep to their deadlines counted from one start,
// a slow pass is not made up for by faster ones after it, and a rate of 0 never waits.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

#include "render/platform/pass_pacer.h"
#include "render/platform_error.h"

namespace {

using std::chrono::nanoseconds;
using namespace std::chrono_literals;

// A clock that moves only when the pass "works" (Advance) or the pacer waits. A wait may
// overshoot its target by a fixed lateness, as a real sleep does.
class FakePaceClock : public PaceClock {
public:
    explicit FakePaceClock(nanoseconds lateness = 0ns) : lateness_(lateness) {}
    nanoseconds Now() const override { return now_; }
    void SleepUntil(nanoseconds until) override {
        ++sleeps;
        if (until > now_) now_ = until + lateness_;
    }
    void Advance(nanoseconds work) { now_ += work; }

    int sleeps = 0;

private:
    nanoseconds now_ = 1'000'000'000'000ns;  // not zero: the pacer must count from its start
    nanoseconds lateness_;
};

// Runs passes of the given work each and returns the clock at the end of each pass.
std::vector<nanoseconds> RunPasses(FakePaceClock& clock, PassPacer& pacer, int count,
                                   const std::function<nanoseconds(int pass)>& work) {
    std::vector<nanoseconds> ends;
    for (int pass = 1; pass <= count; ++pass) {
        clock.Advance(work(pass));
        pacer.PassEnded();
        ends.push_back(clock.Now());
    }
    return ends;
}

TEST(PassPacerTest, SixtyPassesTakeOneSecond) {
    FakePaceClock clock;
    PassPacer pacer(clock, 60);
    const nanoseconds start = clock.Now();
    const auto ends = RunPasses(clock, pacer, 60, [](int) { return 3ms; });
    EXPECT_EQ(ends.back() - start, 1s);
    // Every pass ends on its own deadline: n / 60 s from the start, to the nanosecond.
    for (int n = 1; n <= 60; ++n) EXPECT_EQ(ends[n - 1] - start, nanoseconds(n * 1'000'000'000LL / 60)) << n;
}

TEST(PassPacerTest, NoDriftAfterTenThousandPassesEvenWhenEveryWakeIsLate) {
    for (const nanoseconds lateness : std::vector<nanoseconds>{0ns, 200us, 2ms}) {
        FakePaceClock clock(lateness);
        PassPacer pacer(clock, 60);
        const nanoseconds start = clock.Now();
        // Work that varies from pass to pass but always leaves time to wait.
        const auto ends = RunPasses(clock, pacer, 10'000, [](int pass) { return nanoseconds((pass % 7) * 1'000'000); });
        const nanoseconds ideal = nanoseconds(10'000LL * 1'000'000'000 / 60);
        EXPECT_GE(ends.back() - start, ideal) << "lateness " << lateness.count();
        EXPECT_LE(ends.back() - start, ideal + lateness) << "lateness " << lateness.count();
    }
}

TEST(PassPacerTest, ASlowPassDoesNotMakeTheNextOnesFaster) {
    FakePaceClock clock;
    PassPacer pacer(clock, 60);
    const nanoseconds period = nanoseconds(1'000'000'000 / 60);
    // Pass 5 takes 100 ms, six passes' worth; the others 2 ms.
    const auto ends = RunPasses(clock, pacer, 20, [](int pass) { return pass == 5 ? 100ms : 2ms; });
    for (std::size_t i = 1; i < ends.size(); ++i) {
        EXPECT_GE(ends[i] - ends[i - 1], period) << "pass " << i + 1 << " came sooner than the pace";
    }
    // And after the slow pass the pace is the steady one again.
    EXPECT_EQ(ends[19] - ends[4], nanoseconds(15 * 1'000'000'000LL / 60));
}

TEST(PassPacerTest, PassesSlowerThanThePaceNeverWait) {
    FakePaceClock clock;
    PassPacer pacer(clock, 60);
    RunPasses(clock, pacer, 30, [](int) { return 20ms; });
    EXPECT_EQ(clock.sleeps, 0);
}

TEST(PassPacerTest, RateZeroNeverWaits) {
    FakePaceClock clock;
    PassPacer pacer(clock, 0);
    const nanoseconds start = clock.Now();
    RunPasses(clock, pacer, 100, [](int) { return 1ms; });
    EXPECT_EQ(clock.sleeps, 0);
    EXPECT_EQ(clock.Now() - start, 100ms);
}

TEST(PassPacerTest, OtherRatesAndStartingAgain) {
    FakePaceClock clock;
    PassPacer pacer(clock, 144);
    nanoseconds start = clock.Now();
    RunPasses(clock, pacer, 144, [](int) { return 1ms; });
    EXPECT_EQ(clock.Now() - start, 1s);
    // A pause outside the loop (loading, say) and Start: the count begins again there.
    clock.Advance(5s);
    pacer.Start();
    start = clock.Now();
    RunPasses(clock, pacer, 72, [](int) { return 1ms; });
    EXPECT_EQ(clock.Now() - start, 500ms);
}

TEST(PassPacerTest, ANegativeRateIsRefusedByName) {
    FakePaceClock clock;
    try {
        PassPacer pacer(clock, -1);
        FAIL() << "no error";
    } catch (const PlatformError& error) {
        EXPECT_NE(std::string(error.what()).find("-1"), std::string::npos) << error.what();
    }
}

}  // namespace
