// Window timers driven by clock values: when they fire, at most once per step, and how
// enabling and disabling restart them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/platform/timer.h"
#include "render/platform_error.h"

namespace {

// One line of a timer's history: at clock value now, optionally change Enabled, then
// (when step) run a step and expect it to fire or not.
struct Action {
    // In milliseconds, as the interval is. Several actions may share one value, which is how a
    // case puts them in the same step.
    std::int64_t now;
    enum { Step, Enable, Disable } what;
    // Enable and Disable rows leave this out, as the loop reads it only for Step.
    bool fires = false;  // for Step
};

struct Case {
    const char* what;
    int interval;
    bool enabledAtStart;
    std::vector<Action> actions;
};

TEST(TimerTest, FiresAtMostOncePerStepAfterItsInterval) {
    // Each due time follows from the last firing or the last real enabling. With interval 5, a
    // firing at 7 makes 12 the next, so 11 stays quiet, though a fixed schedule would have had 10
    // due. Disabled and enabled at 20, the timer waits until 25; enabled again at 16 while already
    // running since 0, it still fires at 16.
    const Case cases[] = {
        {"interval not yet passed, then passed",
         5,
         true,
         {{0, Action::Step, false}, {4, Action::Step, false}, {5, Action::Step, true}}},
        {"counts again from the firing, not from the schedule",
         5,
         true,
         {{7, Action::Step, true}, {11, Action::Step, false}, {12, Action::Step, true}}},
        {"a long gap fires once, no catching up",
         1,
         true,
         {{100, Action::Step, true}, {100, Action::Step, false}, {101, Action::Step, true}}},
        {"a disabled timer never fires", 1, false, {{10, Action::Step, false}, {1000, Action::Step, false}}},
        {"enabling starts the interval at that moment",
         5,
         false,
         {{100, Action::Enable}, {100, Action::Step, false}, {104, Action::Step, false}, {105, Action::Step, true}}},
        {"enabling an enabled timer does not restart it", 5, true, {{4, Action::Enable}, {5, Action::Step, true}}},
        {"repeated enables while held do not hold it back",
         5,
         false,
         {{0, Action::Enable},
          {16, Action::Enable},
          {16, Action::Step, true},
          {32, Action::Enable},
          {32, Action::Step, true}}},
        {"disabling stops it, enabling again restarts the interval",
         5,
         true,
         {{4, Action::Disable},
          {5, Action::Step, false},
          {6, Action::Enable},
          {10, Action::Step, false},
          {11, Action::Step, true}}},
        {"disabled and enabled in the same step waits a whole interval",
         5,
         true,
         {{20, Action::Disable}, {20, Action::Enable}, {20, Action::Step, false}, {25, Action::Step, true}}},
        {"a one-millisecond timer fires every 16 ms pass",
         1,
         true,
         {{16, Action::Step, true}, {32, Action::Step, true}, {48, Action::Step, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The timer starts at clock value 0, so one enabled at the start with interval 5 is first
        // due at 5.
        Timer timer(c.interval, c.enabledAtStart, 0);
        // The actions share one timer and must run in their order, since each result depends on
        // the state the earlier ones left.
        for (const Action& a : c.actions) {
            switch (a.what) {
                case Action::Enable: timer.SetEnabled(true, a.now); break;
                case Action::Disable: timer.SetEnabled(false, a.now); break;
                // Step changes the timer as well as answering: after it fires at 100, a second
                // call at 100 returns false. It is therefore called exactly once per action.
                case Action::Step: EXPECT_EQ(timer.Step(a.now), a.fires) << "step at " << a.now; break;
            }
        }
    }
}

TEST(TimerTest, ANonPositiveIntervalIsRefused) {
    for (int interval : {0, -5}) {
        try {
            // Reaching the next line means the constructor accepted the interval. ADD_FAILURE,
            // unlike FAIL, does not leave the test, so the other value is still tried.
            Timer(interval, true, 0);
            ADD_FAILURE() << interval;
        } catch (const PlatformError& error) {
            // The message must hold the refused value with its unit, "0 ms" or "-5 ms".
            EXPECT_NE(std::string(error.what()).find(std::to_string(interval) + " ms"), std::string::npos)
                << error.what();
        }
    }
}

}  // namespace
