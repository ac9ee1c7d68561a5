// The X server going away under a running game: the program ends with its own message and
// status 1, whether the game was started straight away or through the driver dialog (GTK puts
// in an ending of its own when it opens the display). Each case gets a server of its own, so
// stopping it leaves the other suites' alone.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/x_session.h"

namespace {

using namespace std::chrono_literals;

TEST(DisplayLoss, TheGameEndsWithItsOwnMessageWhenTheXServerStops) {
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        bool throughTheDialog;
    };
    const Case cases[] = {
        {"without the dialog", {"--no-dialog", "--windowed"}, false},
        {"after the dialog", {"--windowed"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string whyNot;
        auto session = XSession::Start(whyNot);
        if (!session) GTEST_SKIP() << "no X server: " << whyNot;
        const std::string display = session->Display();
        std::vector<std::string> argv{std::string(WALKER_BINARY_DIR) + "/walker"};
        argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
        ChildProcess walker = ChildProcess::Exec(argv, session->Environment());
        if (c.throughTheDialog) {
            const std::string dialog = session->FindWindow("Выберите драйвер");
            ASSERT_FALSE(dialog.empty()) << walker.Errors();
            session->Focus(dialog);
            EXPECT_EQ(session->Xdotool({"key", "Down", "Return"}), 0);  // the first device, then OK
            ASSERT_TRUE(session->WaitUntilGone("Выберите драйвер"));
        }
        ASSERT_FALSE(session->FindWindowOf(walker.Pid()).empty()) << walker.Errors();

        session.reset();  // stops the server
        EXPECT_EQ(walker.Wait(20s), 1) << walker.Errors();
        walker.PumpUntil([] { return false; }, 2s);
        EXPECT_NE(walker.Errors().find("walker: the connection to the X server " + display + " was lost"),
                  std::string::npos)
            << walker.Errors();
    }
}

}  // namespace
