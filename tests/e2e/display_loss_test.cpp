// The X server going away under a running game: the program ends with its own message and
// status 1, whether the game was started straight away or through the driver dialog (GTK puts
// in an ending of its own when it opens the display), and also while the dialog or its
// question is still open. Each case gets a server of its own, so stopping it leaves the other
// suites' alone.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/x_session.h"

namespace {

using namespace std::chrono_literals;

TEST(DisplayLoss, TheGameEndsWithItsOwnMessageWhenTheXServerStops) {
    // Where the program is when the server stops.
    enum class Stage { GameWithoutDialog, GameAfterDialog, Dialog, DialogQuestion };
    struct Case {
        const char* name;
        Stage stage;
    };
    const Case cases[] = {
        {"without the dialog", Stage::GameWithoutDialog},
        {"after the dialog", Stage::GameAfterDialog},
        {"in the dialog", Stage::Dialog},
        {"in the dialog's question", Stage::DialogQuestion},
    };
    const std::string kDialogCaption = "Выберите драйвер";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string whyNot;
        auto session = XSession::Start(whyNot);
        if (!session) GTEST_FAIL() << "no X server: " << whyNot;
        const std::string display = session->Display();
        std::vector<std::string> argv{std::string(WALKER_BINARY_DIR) + "/walker", "--windowed"};
        if (c.stage == Stage::GameWithoutDialog) argv.emplace_back("--no-dialog");
        ChildProcess walker = ChildProcess::Exec(argv, session->Environment());
        if (c.stage != Stage::GameWithoutDialog) {
            const std::string dialog = session->FindWindow(kDialogCaption);
            ASSERT_FALSE(dialog.empty()) << walker.Errors();
            session->Focus(dialog);
            if (c.stage == Stage::GameAfterDialog) {
                EXPECT_EQ(session->Xdotool({"key", "Down", "Return"}), 0);  // the first device, then OK
                ASSERT_TRUE(session->WaitUntilGone(kDialogCaption));
            } else if (c.stage == Stage::DialogQuestion) {
                EXPECT_EQ(session->Xdotool({"key", "Escape"}), 0);
                ASSERT_FALSE(session->FindWindow("Выбор устройства").empty()) << walker.Errors();
            }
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
