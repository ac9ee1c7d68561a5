// The main form driven in-process, one pass at a time: the key table, the two timers and the
// mouse look, fed by a script through the event queue on a headless window with a virtual
// clock of 16 ms a pass (so Timer1 and Timer2 fire once in every pass after the one that
// enabled them); and the load handler's set-up, loop and release, also when a pass throws.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "app/frm_main.h"
#include "app/input_script.h"
#include "characters/character_state.h"
#include "characters/man.h"
#include "characters/npc_body.h"
#include "characters/step_desk.h"
#include "render/d3drmm.h"
#include "render/platform/event_queue.h"
#include "render/platform/virtual_clock.h"
#include "render/platform/virtual_cursor.h"
#include "render/platform/virtual_key.h"
#include "render/platform/window.h"
#include "render/platform_error.h"
#include "render/scene/frame.h"
#include "spatial/virtual_camera.h"
#include "tests/support/expect_near.h"
#include "world/global2.h"
#include "world/haus.h"
#include "world/items.h"
#include "world/kub.h"
#include "world/shared_random.h"
#include "world/world_state.h"

namespace {

constexpr int kStepMs = 16;

// Each form makes a fresh game: on the build folder's data, with a fixed random sequence.
Game::Settings TestGame() { return {WALKER_BINARY_DIR, "", "", [] { return 1.0f; }, 2}; }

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
          form({window, &clock, &events, &cursor, &script, passLimit, nullptr}, TestGame()) {}

    // Runs passes while the game runs, at most count of them.
    void RunPasses(int count) {
        for (int i = 0; i < count && form.IsRunning(); ++i) form.RunPass();
    }

    std::shared_ptr<Window> window = std::make_shared<Window>(WindowMode::Headless);
    VirtualCursor cursor;
    EventQueue queue{cursor};
    VirtualClock clock{kStepMs, 1.0};
    InputScript script;
    FailingEvents events;
    FrmMain form;
};

Vector ScenePosition(const FramePtr& frame) { return frame->GetPosition(D3dRMm::SceneFrame()); }

// The man's facing (his torso's z axis) after turning by angle about +y from (0, 0, 1).
void ExpectTurnedBy(double angle) {
    Vector dir, up;
    PlayerBody().GetTorsFrame()->GetOrientation(D3dRMm::SceneFrame(), dir, up);
    ExpectNear(dir, Vector(float(std::sin(angle)), 0, float(std::cos(angle))), "the man's facing");
}

constexpr double kKeyTurn = 0.017;  // an arrow key's turn per scene tick

struct Case {
    const char* name;
    const char* script;
    int passes;
    std::function<void(FrmMain&)> check;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class KeysAndTimersTest : public ::testing::TestWithParam<Case> {};

TEST_P(KeysAndTimersTest, LeaveTheExpectedState) {
    const Case& c = GetParam();
    HeadlessGame game(c.script);
    game.form.SetUp();
    game.RunPasses(c.passes);
    c.check(game.form);
}

const Case kCases[] = {
    // Up pressed in pass 1 enables Timer1, which steps from pass 2; releasing it in pass 10
    // (before the timers run) leaves eight steps of 10 along -z and the cycle back at its start.
    {"UpHeldWalksAStepAPass", "1 down 38\n10 up 38\n", 12,
     [](FrmMain&) {
         EXPECT_NEAR(ScenePosition(PlayerBody().GetTorsFrame()).z, -80, 1e-3);
         EXPECT_EQ(PlayerBody().PoseIndex1(), 1);
         EXPECT_EQ(PlayerBody().PoseIndex2(), 5);
     }},
    {"ReleasingAnyKeyStopsWalking", "1 down 38\n4 up 65\n", 8,
     [](FrmMain&) { EXPECT_NEAR(ScenePosition(PlayerBody().GetTorsFrame()).z, -20, 1e-3); }},
    {"ReleasingAnyKeyEndsTheArrowsTurn", "1 down 37\n6 up 65\n", 20, [](FrmMain&) { ExpectTurnedBy(5 * -kKeyTurn); }},
    // The arrow's turn lasts while the key is held: Timer2's cursor at rest does not end it.
    {"LeftHeldTurnsEveryPass", "1 down 37\n31 up 37\n", 40, [](FrmMain&) { ExpectTurnedBy(30 * -kKeyTurn); }},
    {"RightHeldTurnsTheOtherWay", "1 down 39\n31 up 39\n", 40, [](FrmMain&) { ExpectTurnedBy(30 * kKeyTurn); }},
    {"TheOtherArrowReplacesTheTurn", "1 down 37\n11 down 39\n31 up 39\n", 40,
     [](FrmMain&) { ExpectTurnedBy(10 * -kKeyTurn + 20 * kKeyTurn); }},
    // The mouse look's turn (80 pixels: a tenth) replaces the key's for one pass; the cursor
    // back at rest ends the mouse look's own turn, and the key's is gone with it.
    {"ACursorMoveReplacesTheArrowsTurnForOnePass", "1 down 37\n11 cursor 400 240\n31 up 37\n", 40,
     [](FrmMain&) { ExpectTurnedBy(10 * -kKeyTurn + 0.1); }},
    {"TheArrowsNextRepeatTakesTheTurnBack", "1 down 37\n11 cursor 400 240\n12 down 37\n31 up 37\n", 40,
     [](FrmMain&) { ExpectTurnedBy(10 * -kKeyTurn + 0.1 + 19 * -kKeyTurn); }},
    {"TheMouseLookTurnsOnceAndRecentresTheCursor", "1 cursor 240 240\n", 6,
     [](FrmMain&) {
         ExpectTurnedBy(-0.1);
         EXPECT_EQ(D3dRMm::MainCaption(), "320");
     }},
    {"TheCursorOffCentreVerticallyStepsTheCamera", "1 cursor 320 470\n3 cursor 320 0\n4 cursor 320 1\n", 6,
     [](FrmMain& form) { EXPECT_NEAR(form.MainCamera().Arcxy(), -0.05 + 0.05 + 0.05, 1e-9); }},
    {"CameraKeys", "1 down 67\n2 down 67\n3 down 86\n4 down 70\n5 down 82\n6 down 82\n7 down 219\n8 down 221\n9 down 221\n",
     11,
     [](FrmMain& form) {
         EXPECT_NEAR(form.MainCamera().Arcxz(), 1.6 - 0.1 - 0.1 + 0.1, 1e-9);
         EXPECT_NEAR(form.MainCamera().Arcxy(), -0.1 + 0.1 + 0.1, 1e-9);
         EXPECT_EQ(form.MainCamera().Len(), 100 - 6 + 6 + 6);
     }},
    // The cube sinks 2 a world tick: the world ran in passes 1, 3, 4 and 5 but not 2.
    {"DownTogglesTheWorld", "1 down 40\n2 down 40\n3 down 40\n", 5,
     [](FrmMain& form) {
         EXPECT_TRUE(form.IsWorldOn());
         EXPECT_EQ(ScenePosition(form.Kubb().GetFrame()).y, 500.0f - 4 * 2);
     }},
    {"UsSpawnBodiesWhereTheManStarted", "1 down 85\n2 down 85\n2 down 85\n", 4,
     [](FrmMain& form) {
         ASSERT_EQ(form.NpcBodies().size(), 3u);
         for (const auto& body : form.NpcBodies()) ExpectNear(ScenePosition(body->GetTorsFrame()), {0, 508, 0});
     }},
    {"EscapeEndsTheGameAfterItsPass", "1 down 38\n3 down 27\n", 50,
     [](FrmMain& form) {
         EXPECT_FALSE(form.IsRunning());
         EXPECT_EQ(form.Passes(), 3);
         EXPECT_NEAR(ScenePosition(PlayerBody().GetTorsFrame()).z, -20, 1e-3);  // steps in passes 2 and 3
     }},
};

INSTANTIATE_TEST_SUITE_P(Scripts, KeysAndTimersTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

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
    EXPECT_EQ(game.clock.Milliseconds(), 6 * kStepMs);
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
    VirtualClock clock(kStepMs, 1.0);
    FrmMain form({nullptr, &clock, nullptr, nullptr, nullptr, std::nullopt, nullptr}, TestGame());
    form.SetUp();
    EXPECT_TRUE(form.IsRunning());
    EXPECT_EQ(D3dRMm::MainViewport(), nullptr);
    EXPECT_EQ(WorldItems().Count(), 50);
    form.SpawnBody(0, 500, 0);
    for (int i = 0; i < 3; ++i) form.earth();
    EXPECT_EQ(ScenePosition(form.Kubb().GetFrame()).y, 500.0f - 3 * 2);
    ExpectNear(ScenePosition(PlayerBody().GetTorsFrame()), {0, 508 - 3 * 2, 0});
}

}  // namespace
