// Clocks: the virtual clock moves only at the end of a pass and repeats exactly; the replay
// clock gives each pass its recorded reading; the real clock's time of day is local time.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <string>

#include "render/platform/real_clock.h"
#include "render/platform/replay_clock.h"
#include "render/platform/virtual_clock.h"
#include "render/platform_error.h"

namespace {

TEST(VirtualClockTest, AdvancesOneStepPerPassOnly) {
    VirtualClock clock(16, 3600.0);
    EXPECT_EQ(clock.Milliseconds(), 0);
    EXPECT_FLOAT_EQ(clock.TimeOfDay(), 3600.0f);
    EXPECT_EQ(clock.Milliseconds(), 0);  // reading does not move it
    clock.PassEnded();
    clock.PassEnded();
    EXPECT_EQ(clock.Milliseconds(), 32);
    EXPECT_FLOAT_EQ(clock.TimeOfDay(), 3600.032f);
}

TEST(VirtualClockTest, TimeOfDayWrapsAtMidnight) {
    VirtualClock clock(500, 86399.25);
    clock.PassEnded();
    EXPECT_NEAR(clock.TimeOfDay(), 86399.75f, 0.01f);
    clock.PassEnded();
    EXPECT_NEAR(clock.TimeOfDay(), 0.25f, 0.001f);
    EXPECT_EQ(clock.Milliseconds(), 1000);  // the milliseconds do not wrap
}

TEST(VirtualClockTest, TwoClocksWithTheSameStartAgree) {
    VirtualClock a(7, 12345.5);
    VirtualClock b(7, 12345.5);
    for (int pass = 0; pass < 1000; ++pass) {
        a.PassEnded();
        b.PassEnded();
    }
    EXPECT_EQ(a.Milliseconds(), 7000);
    EXPECT_EQ(a.TimeOfDay(), b.TimeOfDay());
    EXPECT_NEAR(a.TimeOfDay(), 12352.5f, 0.002f);
}

TEST(VirtualClockTest, BadStepOrStartIsRefusedWithTheValue) {
    struct Case {
        int step;
        double start;
        const char* expected;
    };
    const Case cases[] = {{-1, 0.0, "step -1 ms"},
                          {16, -0.5, "time of day -0.5"},
                          {16, 86400.0, "time of day 86400"},
                          {16, std::nan(""), "time of day nan"}};
    for (const Case& c : cases) {
        try {
            VirtualClock(c.step, c.start);
            ADD_FAILURE() << c.expected;
        } catch (const PlatformError& error) {
            EXPECT_NE(std::string(error.what()).find(c.expected), std::string::npos) << error.what();
        }
    }
}

// The world set-up reads pass 1's reading, each pass its own, and a read after the last pass
// keeps the last; the time of day follows the readings exactly as a virtual clock's would.
TEST(ReplayClockTest, EachPassReadsItsRecordedReading) {
    ReplayClock clock({3, 3, 20, 1500}, 86399.5);
    const std::int64_t expected[] = {3, 3, 20, 1500, 1500, 1500};
    for (std::int64_t reading : expected) {
        EXPECT_EQ(clock.Milliseconds(), reading);
        EXPECT_EQ(clock.TimeOfDay(), VirtualClock::TimeOfDayAt(86399.5, reading));
        clock.PassEnded();
    }
    EXPECT_NEAR(clock.TimeOfDay(), 1.0f, 0.001f);  // past midnight
}

TEST(ReplayClockTest, BadReadingsOrStartAreRefusedWithTheValue) {
    struct Case {
        std::vector<std::int64_t> readings;
        double start;
        const char* expected;
    };
    const Case cases[] = {{{}, 0.0, "no clock readings"},
                          {{0, 16, 15}, 0.0, "the reading 15 ms of pass 3 goes backwards"},
                          {{-1}, 0.0, "the reading -1 ms of pass 1 is negative"},
                          {{0}, 86400.0, "time of day 86400"}};
    for (const Case& c : cases) {
        try {
            ReplayClock(c.readings, c.start);
            ADD_FAILURE() << c.expected;
        } catch (const PlatformError& error) {
            EXPECT_NE(std::string(error.what()).find(c.expected), std::string::npos) << error.what();
        }
    }
}

TEST(RealClockTest, MillisecondsStartNearZeroAndNeverGoBack) {
    RealClock clock;
    std::int64_t last = clock.Milliseconds();
    EXPECT_GE(last, 0);
    EXPECT_LT(last, 1000);
    for (int i = 0; i < 10000; ++i) {
        const std::int64_t now = clock.Milliseconds();
        EXPECT_GE(now, last);
        last = now;
    }
    clock.PassEnded();  // changes nothing
    EXPECT_GE(clock.Milliseconds(), last);
}

// In a zone five hours east of UTC the time of day is UTC + 5 h: a clock that reads UTC
// (or ignores the zone) is caught.
TEST(RealClockTest, TimeOfDayIsLocalTime) {
    const char* oldZone = std::getenv("TZ");
    const std::string saved = oldZone != nullptr ? oldZone : "";
    setenv("TZ", "WALKER-05", 1);
    tzset();
    const RealClock clock;
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    const double utcSeconds = utc.tm_hour * 3600.0 + utc.tm_min * 60.0 + utc.tm_sec;
    const double expected = std::fmod(utcSeconds + 5 * 3600.0, 86400.0);
    const double got = clock.TimeOfDay();
    if (oldZone != nullptr) {
        setenv("TZ", saved.c_str(), 1);
    } else {
        unsetenv("TZ");
    }
    tzset();
    EXPECT_GE(got, 0.0);
    EXPECT_LT(got, 86400.0);
    double difference = std::fabs(got - expected);
    difference = std::fmin(difference, 86400.0 - difference);  // across midnight
    EXPECT_LT(difference, 2.0) << "time of day " << got << ", expected about " << expected;
}

}  // namespace
