// The main form driven in-process, one pass at a time, on a headless window with the virtual
// clock of the headless binary: the key rules (the table the binary's test runs too), fed by
// a script through the event queue, each checked in the dump taken from the form; and the load
// handler's set-up, loop and release, also when a pass or the loop's end throws.

#include <SDL.h>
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
#include "render/raster/color_buffer.h"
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
    return {{WALKER_BINARY_DIR, "", ""}, [&clock] { return clock.TimeOfDay(); }, kKeyRuleSeed};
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
    // Its statistics count the passes from statsFrom on.
    explicit HeadlessGame(const std::string& scriptText, std::optional<std::int64_t> passLimit = std::nullopt,
                          int failingPass = 0, std::int64_t statsFrom = 1)
        : script(InputScript::Parse(scriptText, "test script")),
          events(queue, failingPass),
          form({window, &clock, &events, &cursor, &script, passLimit, nullptr, nullptr, statsFrom}, TestGame(clock)) {}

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

// The state a script leaves after some passes, without the pass count.
nlohmann::json StateAfter(const std::string& script, int passes) {
    HeadlessGame game(script);
    game.form.SetUp();
    game.RunPasses(passes);
    nlohmann::json state = StateDump::Build(game.form);
    state.erase("pass");
    return state;
}

// The man walks, turns by the mouse, the world runs; paused in pass 10 and going on in pass 30,
// the game is where the same game without the pause is 20 passes earlier: no world tick, no
// scene turn, no timer ran while paused, keys pressed meanwhile did nothing, and the mouse
// moved meanwhile turned nothing. Escape still ends a paused game.
TEST(PauseTest, APausedGameGoesOnExactlyWhereItStopped) {
    const std::string play = "1 down 40\n1 down 38\n3 cursor 360 240\n";
    const nlohmann::json unpaused = StateAfter(play, 25);
    const nlohmann::json paused =
        StateAfter(play + "10 down 19\n12 down 85\n12 down 40\n15 cursor 500 100\n20 up 38\n30 down 19\n", 45);
    EXPECT_EQ(paused, unpaused);
    EXPECT_NE(unpaused, StateAfter(play, 26)) << "the world stands still anyway";

    HeadlessGame game("1 down 19\n5 down 27\n");
    game.form.SetUp();
    game.RunPasses(3);
    EXPECT_TRUE(game.form.IsPaused());
    game.RunPasses(10);
    EXPECT_FALSE(game.form.IsRunning());
    EXPECT_EQ(game.form.Passes(), 5);
}

// A paused game shows "paused" over its still picture, which it draws again only now and then;
// going on draws every pass again.
TEST(PauseTest, APausedGameShowsPausedAndDrawsSeldom) {
    HeadlessGame game("2 down 19\n40 down 19\n");
    game.form.SetUp();
    game.RunPasses(1);
    const std::vector<Rgb565> running = game.window->LastFrame().Pixels();
    game.RunPasses(1);
    const ColorBuffer& shown = game.window->LastFrame();
    const auto whiteIn = [&shown](int left, int top, int right, int bottom) {
        int count = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x) count += shown.At(x, y) == 0xFFFF ? 1 : 0;
        return count;
    };
    EXPECT_GT(whiteIn(280, 60, 360, 88), 20) << "no 'paused' in its box";
    EXPECT_EQ(whiteIn(0, 100, 640, 480), 0);
    EXPECT_NE(shown.Pixels(), running);
    EXPECT_EQ(game.form.FramesDrawn(), 2);
    game.RunPasses(36);  // passes 3 to 38, paused: one in six drawn
    EXPECT_TRUE(game.form.IsPaused());
    EXPECT_EQ(game.form.FramesDrawn(), 2 + 36 / 6);
    game.RunPasses(10);  // pass 39 still paused, going on in pass 40: each pass drawn from then on
    EXPECT_FALSE(game.form.IsPaused());
    EXPECT_EQ(whiteIn(280, 60, 360, 88), 0);
    EXPECT_EQ(game.form.FramesDrawn(), 2 + 36 / 6 + 9);
}

// F1 shows the help over the scene, and Escape then closes it instead of ending the game; a
// second Escape ends it. F1 again closes it too. The game goes on meanwhile.
TEST(HelpTest, F1ShowsTheKeysAndEscapeClosesThemFirst) {
    HeadlessGame game(
        "1 down 40\n2 down 112\n4 down 27\n6 down 112\n8 down 112\n10 down 112\n12 down 27\n"
        "14 down 27\n");
    game.form.SetUp();
    const auto panelShown = [&game] {
        const ColorBuffer& shown = game.window->LastFrame();
        int yellow = 0;  // the keys' names
        for (int y = 60; y < 400; ++y)
            for (int x = 56; x < 160; ++x) yellow += shown.At(x, y) == PackRgb565(255, 255, 0) ? 1 : 0;
        return yellow > 200;
    };
    game.RunPasses(1);
    EXPECT_FALSE(game.form.IsHelpShown());
    EXPECT_FALSE(panelShown());
    game.RunPasses(1);
    EXPECT_TRUE(game.form.IsHelpShown());
    EXPECT_TRUE(panelShown());
    game.RunPasses(2);  // Escape in pass 4
    EXPECT_TRUE(game.form.IsRunning());
    EXPECT_FALSE(game.form.IsHelpShown());
    EXPECT_TRUE(game.form.GetGame().IsWorldOn()) << "the game did not go on under the help";
    game.RunPasses(2);  // F1 in pass 6
    EXPECT_TRUE(game.form.IsHelpShown());
    game.RunPasses(2);  // F1 in pass 8
    EXPECT_FALSE(game.form.IsHelpShown());
    game.RunPasses(4);  // F1 in pass 10, Escape in 12
    EXPECT_FALSE(game.form.IsHelpShown());
    EXPECT_TRUE(game.form.IsRunning());
    game.RunPasses(10);
    EXPECT_FALSE(game.form.IsRunning());
    EXPECT_EQ(game.form.Passes(), 14);
}

// F11 and Alt+Return switch between full screen and a window; Return alone does not.
TEST(FullScreenTest, F11AndAltReturnSwitchFullScreen) {
    HeadlessGame game(
        "2 down 122\n4 down 13\n6 down 164\n6 down 13\n7 up 164\n8 down 13\n"
        "10 down 165\n10 down 13\n");
    game.form.SetUp();
    EXPECT_FALSE(game.window->IsFullScreen());
    const bool expected[] = {false, true, true, true, true, false, false, false, false, true};
    for (int pass = 1; pass <= 10; ++pass) {
        game.RunPasses(1);
        EXPECT_EQ(game.window->IsFullScreen(), expected[pass - 1]) << "after pass " << pass;
    }
}

// A gamepad played through the event queue: the d-pad walks, the left stick turns, one way and
// the other, as the same presses of the arrow keys do, pass for pass.
TEST(GamepadTest, APadWalksAndTurnsExactlyAsTheArrowKeys) {
    const nlohmann::json byKeys =
        StateAfter("1 down 40\n2 down 38\n12 down 37\n20 up 37\n30 up 38\n31 down 39\n40 up 39\n", 45);
    EXPECT_NE(byKeys, StateAfter("1 down 40\n", 45)) << "the keys did nothing";
    const auto push = [](Uint32 type, Uint8 what, Sint16 value) {
        SDL_Event event{};
        event.type = type;
        if (type == SDL_CONTROLLERAXISMOTION) {
            event.caxis = {type, 0, 3, what, 0, 0, 0, value, 0};
        } else {
            event.cbutton = {type, 0, 3, what, Uint8(type == SDL_CONTROLLERBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED),
                             0,    0};
        }
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    };
    HeadlessGame game("1 down 40\n");
    game.form.SetUp();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    for (int pass = 1; pass <= 45; ++pass) {
        if (pass == 2) push(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_DPAD_UP, 0);
        if (pass == 12) push(SDL_CONTROLLERAXISMOTION, SDL_CONTROLLER_AXIS_LEFTX, -30000);
        if (pass == 20) push(SDL_CONTROLLERAXISMOTION, SDL_CONTROLLER_AXIS_LEFTX, 0);
        if (pass == 30) push(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_DPAD_UP, 0);
        if (pass == 31) push(SDL_CONTROLLERAXISMOTION, SDL_CONTROLLER_AXIS_LEFTX, 32767);
        if (pass == 40) push(SDL_CONTROLLERAXISMOTION, SDL_CONTROLLER_AXIS_LEFTX, 100);
        game.form.RunPass();
    }
    nlohmann::json byPad = StateDump::Build(game.form);
    byPad.erase("pass");
    EXPECT_EQ(byPad, byKeys);
}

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

TEST_F(LoadTest, TimesOnlyThePassesFromTheOneAskedFor) {
    for (const auto& [from, timed] : {std::pair{1, 6}, std::pair{4, 3}, std::pair{6, 1}, std::pair{7, 0}}) {
        HeadlessGame game("", 6, 0, from);
        game.form.Load();
        EXPECT_EQ(game.form.Passes(), 6) << "from pass " << from;
        EXPECT_EQ(game.form.Times().Passes(), std::uint64_t(timed)) << "from pass " << from;
        EXPECT_EQ(game.form.LoopSeconds() > 0, timed > 0) << "from pass " << from;
    }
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
