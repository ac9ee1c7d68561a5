// The X server going away under a running game: the program ends with its own message and
// status 1. The test gets a server of its own, so stopping it leaves the other suites' alone.

#include <gtest/gtest.h>

#include <chrono>

#include "tests/support/child_process.h"
#include "tests/support/x_session.h"

namespace {

using namespace std::chrono_literals;

TEST(DisplayLoss, TheGameEndsWithItsOwnMessageWhenTheXServerStops) {
    std::string whyNot;
    auto session = XSession::Start(whyNot);
    if (!session) GTEST_SKIP() << "no X server: " << whyNot;
    const std::string display = session->Display();
    ChildProcess walker = ChildProcess::Exec({std::string(WALKER_BINARY_DIR) + "/walker", "--no-dialog", "--windowed"},
                                             session->Environment());
    ASSERT_FALSE(session->FindWindowOf(walker.Pid()).empty()) << walker.Errors();

    session.reset();  // stops the server
    EXPECT_EQ(walker.Wait(20s), 1) << walker.Errors();
    walker.PumpUntil([] { return false; }, 2s);
    EXPECT_NE(walker.Errors().find("walker: the connection to the X server " + display + " was lost"),
              std::string::npos)
        << walker.Errors();
}

}  // namespace
