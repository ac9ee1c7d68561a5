// The main form driven in-process, one pass at a time, on a headless window with the virtual
// clock of the headless binary: the key rules (the table the binary's test runs too), fed by
// a script through the event queue, each checked in the dump taken from the form; and the load
// handler's set-up, loop and release, also when a pass or the loop's end throws.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "app/frm_main.h"
#include "app/input_script.h"
#include "app/state_dump.h"
#include "characters/character_state.h"
#include "characters/man.h"
#include "render/d3drmm.h"
#include "render/platform/clock.h"
#include "render/platform/event_queue.h"
#include "render/platform/virtual_clock.h"
#include "render/platform/virtual_cursor.h"
#include "render/platform/window.h"
#include "render/platform_error.h"
#include "render/scene/frame.h"
#include "tests/support/expect_near.h"
#include "tests/support/key_rules.h"
#include "world/items.h"
#include "world/kub.h"
#include "world/world_state.h"

namespace {

// Each form makes a fresh game on the build folder's data, seeded as `walker --headless --seed`
// seeds it, its re-seeds reading clock's time of day.
Game::Settings TestGame(const Clock& clock) {
    return {WALKER_BINARY_DIR, "", "", [&clock] { return clock.TimeOfDay(); }, kKeyRuleSeed};
}

// The clock of `walker --headless --seed kKeyRuleSeed`: its start time of day is the seed's.
VirtualClock HeadlessClock() { return VirtualClock(kKeyRuleStepMs, double(kKeyRuleSeed % 86400)); }

// The queue, until its drain in pass failingPass (1-based; 0: never), which fails as a lost
// display does.
class FailingEvents : public EventSource {
public:
    FailingEvents(EventSource& events, int failingPass) : events_(events), failingPass_(failingPass) {}
    void Inject(const InputEvent& event) override { events_.Inject(event); }
    std::vector<InputEvent> Drain() override {
        if (++drains_ == failingPass_) throw PlatformError("the display went away");
        return events_.Drain();
    }
    bool QuitRequested() const override { return events_.QuitRequested(); }

private:
    EventSource& events_;
    int failingPass_;
    int drains_ = 0;
};

// The headless platform of one game and the form on it, built from the script text; its event
// source fails in pass failingPass when that is not 0.
struct HeadlessGame {
    explicit HeadlessGame(const std::string& scriptText, std::optional<std::int64_t> passLimit = std::nullopt,
                          int failingPass = 0)
        : script(InputScript::Parse(scriptText, "test script")),
          events(queue, failingPass),
          form({window, &clock, &events, &cursor, &script, passLimit, nullptr}, TestGame(clock)) {}

    // Runs passes while the game runs, at most count of them.
    void RunPasses(int count) {
        for (int i = 0; i < count && form.IsRunning(); ++i) form.RunPass();
    }

    std::shared_ptr<Window> window = std::make_shared<Window>(WindowMode::Headless);
    VirtualCursor cursor;
    EventQueue queue{cursor};
    VirtualClock clock = HeadlessClock();
    InputScript script;
    FailingEvents events;
    FrmMain form;
};

Vector ScenePosition(const FramePtr& frame) { return frame->GetPosition(D3dRMm::SceneFrame()); }

// Each key rule in-process: the form set up on the headless platform, its passes run, and the
// dump taken from the form as the binary would write it.
class KeyRulesTest : public ::testing::TestWithParam<KeyRule> {};

TEST_P(KeyRulesTest, LeaveTheirStateInTheDump) {
    const KeyRule& rule = GetParam();
    HeadlessGame game(rule.script);
    game.form.SetUp();
    game.RunPasses(rule.passes);
    rule.check(StateDump::Build(game.form));
}

INSTANTIATE_TEST_SUITE_P(Scripts, KeyRulesTest, ::testing::ValuesIn(KeyRules()),
                         [](const ::testing::TestParamInfo<KeyRule>& info) { return std::string(info.param.name); });

class LoadTest : public ::testing::Test {};

// After the release every display and scene name refuses as with no game; the program folder,
// a setting, still answers.
void ExpectReleased() {
    const std::vector<std::pair<const char*, std::function<void()>>> names = {
        {"SceneFrame", [] { D3dRMm::SceneFrame(); }},     {"RetainedRoot", [] { D3dRMm::RetainedRoot(); }},
        {"MainViewport", [] { D3dRMm::MainViewport(); }}, {"RenderDevice", [] { D3dRMm::RenderDevice(); }},
        {"BackBuffer", [] { D3dRMm::BackBuffer(); }},     {"MainCaption", [] { D3dRMm::MainCaption(); }},
    };
    for (const auto& [name, ask] : names) {
        try {
            ask();
            ADD_FAILURE() << name << " answers after the release";
        } catch (const std::logic_error& error) {
            EXPECT_STREQ(error.what(), "the display and scene objects asked for while no game is running") << name;
        }
    }
    EXPECT_EQ(D3dRMm::ProgramFolder(), WALKER_BINARY_DIR);
}

TEST_F(LoadTest, RunsThePassesUpToTheLimitThenReleasesTheDisplay) {
    HeadlessGame game("1 down 38\n", 6);
    std::optional<float> torsZ;  // read at the loop's end, before the release
    game.form.Load([&] { torsZ = ScenePosition(PlayerBody().GetTorsFrame()).z; });
    EXPECT_EQ(game.form.Passes(), 6);
    EXPECT_EQ(game.form.Times().Passes(), 6);
    EXPECT_EQ(game.clock.Milliseconds(), 6 * kKeyRuleStepMs);
    ASSERT_TRUE(torsZ.has_value());
    EXPECT_NEAR(*torsZ, -50, 1e-3);  // steps in passes 2 to 6
    EXPECT_TRUE(game.window->HasPresentedFrame());
    ExpectReleased();
}

TEST_F(LoadTest, ReleasesTheDisplayWhenAPassOrTheLoopsEndThrows) {
    {
        HeadlessGame game("", std::nullopt, 3);
        bool endRan = false;
        EXPECT_THROW(game.form.Load([&] { endRan = true; }), PlatformError);
        EXPECT_EQ(game.form.Passes(), 3);
        EXPECT_FALSE(endRan) << "a loop that threw has no end to read";
        ExpectReleased();
    }
    HeadlessGame game("", 2);
    EXPECT_THROW(game.form.Load([] { throw PlatformError("the end failed"); }), PlatformError);
    EXPECT_EQ(game.form.Passes(), 2);
    ExpectReleased();
}

// Without a window the form builds its world on a scene alone: nothing to draw into, and the
// world tick runs as in the game.
TEST_F(LoadTest, SetsUpOnASceneAloneWithoutAWindow) {
    VirtualClock clock = HeadlessClock();
    FrmMain form({nullptr, &clock, nullptr, nullptr, nullptr, std::nullopt, nullptr}, TestGame(clock));
    form.SetUp();
    EXPECT_TRUE(form.IsRunning());
    EXPECT_EQ(D3dRMm::MainViewport(), nullptr);
    EXPECT_EQ(WorldItems().Count(), 50);
    form.SpawnBody(0, 500, 0);
    for (int i = 0; i < 3; ++i) form.earth();
    EXPECT_EQ(ScenePosition(form.GetGame().Kubb().GetFrame()).y, 500.0f - 3 * 2);
    ExpectNear(ScenePosition(PlayerBody().GetTorsFrame()), {0, 508 - 3 * 2, 0});
}

}  // namespace
