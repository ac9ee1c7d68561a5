// The bodies' world tick shared over threads gives the world of the serial tick, with the real
// binary: the same seeded crowd run with --world-threads 1 (each body's picks in turn) and with
// four threads (the picks guessed at once, each guess taken while it holds) ends in the same
// state dump and the same screenshot, byte for byte. The crowds are those that stress the
// guesses in different ways: a pile spawned at once (every body falls through the others' rays
// in the same ticks), one spawned as U held spawns it and then walking off to the food, and a
// starving crowd too small for the box tree (the grid's shared queries) living for long after
// the food has gone.

#include <gtest/gtest.h>

#include <string>

#include "tests/support/walker_run.h"

namespace {

// The world on in pass 1, then bodies presses of U spread over the passes from pass 2 on.
std::string CrowdScript(int bodies, int spreadOver) {
    std::string script = "1 down 40\n1 up 40\n";
    for (int one = 0; one < spreadOver; ++one) {
        const int count = bodies * (one + 1) / spreadOver - bodies * one / spreadOver;
        for (int i = 0; i < count; ++i) script += std::to_string(one + 2) + " down 85\n";
    }
    return script + std::to_string(spreadOver + 1) + " up 85\n";
}

TEST(CrowdTickTest, SharedOverThreadsItGivesTheSerialWorld) {
    struct Case {
        const char* what;
        int bodies;
        int spreadOver;  // passes
        int passes;
        const char* seed;
    };
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    // A sanitizer build's passes with a crowd in view cost about a second each: the same crowds,
    // each living long enough to be hungry (from its 90th tick) and to look ahead for a while.
    const Case cases[] = {
        {"a pile spawned at once", 2'100, 1, 130, "4"},
        {"spawned as U held, walking off", 2'100, 20, 140, "1"},
        {"a hungry crowd, the grid's queries", 400, 1, 200, "1"},
    };
#else
    const Case cases[] = {
        {"a pile spawned at once", 2'100, 1, 320, "4"},
        {"spawned as U held, walking off", 2'100, 200, 420, "1"},
        {"a starving crowd, the grid's queries", 400, 1, 1'200, "1"},
    };
#endif
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string script = CrowdScript(c.bodies, c.spreadOver);
        auto run = [&](const char* threads) {
            return RunWalker({{"--headless", "--no-config", "--seed", c.seed, "--passes", std::to_string(c.passes),
                               "--world-threads", threads},
                              script,
                              {},
                              {},
                              600});
        };
        const WalkerResult serial = run("1");
        const WalkerResult shared = run("4");
        ASSERT_EQ(serial.exitStatus, 0) << serial.errorOutput;
        ASSERT_EQ(shared.exitStatus, 0) << shared.errorOutput;
        ASSERT_EQ(serial.dump["npcs"].size(), std::size_t(c.bodies));
        EXPECT_TRUE(serial.dump == shared.dump) << "the dumps differ";
        EXPECT_EQ(ReadFile(serial.screenshot), ReadFile(shared.screenshot)) << "the screenshots differ";
    }
}

}  // namespace
