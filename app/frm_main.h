#pragma once
// FrmMain: the main window "Form1": what it does with the game, on the platform it is given.
// Its load handler sets up (brings up the display, builds the world, reads the gait table),
// runs the main loop until Escape and releases the display; each pass (RunPass) delivers the
// pending key events and timer ticks, runs the world tick `earth` when the world is on, clears
// the back buffer, draws the two red overlay lines, places the camera, renders, flips and waits
// out its share of the second. Without a window the form sets up on a scene alone (no viewport,
// nothing drawn), for running its world tick outside the game. It owns the Game, which holds
// what the game keeps, and keeps what is the window's own: the pass count, the statistics,
// the overlay texts and who started the man's turn. A turn started by an arrow key lasts until
// a key is released or the mouse turns the man; the mouse look's "cursor at rest" ends only its
// own turn. F12, not one of the game's keys, saves the shown frame as a PNG in the pictures
// folder. U spawns no more bodies once the crowd holds its limit (Game::kCrowdLimit unless set),
// and a stop signal is heeded between two events of a pass as well as between passes.
// Around the game (ShellControls): the pause stops the world, the scene's turns and both
// timers, and draws the still picture with "paused" over it a few times a second; the help
// lists the keys in force over the scene; F11 and Alt+Return switch full screen.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/game.h"
#include "app/pass_statistics.h"
#include "app/shell_controls.h"
#include "render/platform/virtual_cursor.h"

class Clock;
class EventSource;
class InputScript;
class KeyBindings;
class PassPacer;
class Window;

class FrmMain {
public:
    struct Platform {
        std::shared_ptr<Window> window;
        Clock* clock = nullptr;
        EventSource* events = nullptr;
        VirtualCursor* cursor = nullptr;
        const InputScript* script = nullptr;    // scripted input, or none
        std::optional<std::int64_t> passLimit;  // end after this many passes
        PassPacer* pacer = nullptr;             // waits out each pass's share of the second, or none
        const KeyBindings* bindings = nullptr;  // the keys the help shows; none: the defaults
        std::int64_t statsFrom = 1;             // Times() and LoopSeconds() count the passes from this one on
    };

    // Makes the game from settings; it is the current one while the form lives.
    FrmMain(Platform platform, Game::Settings settings);
    ~FrmMain();

    // The load handler: SetUp, the main loop, then atLoopEnd (when given; what reads the game's
    // state at the end, such as the dump, while it can still be read), then Release; returns
    // after the loop has ended. The display is released also when one of them throws; the error
    // goes on up (PlatformError from below).
    void Load(const std::function<void()>& atLoopEnd = nullptr);
    // Brings up the display on the window (a scene alone without one), builds the world, sets
    // the game running and reads the gait table. Throws PlatformError when the display, a model
    // or the gait table cannot be had.
    void SetUp();
    // One pass of the main loop, after SetUp, on a form given a window, an event source and a
    // cursor. The first pass starts the pace and the loop's time.
    void RunPass();
    // Drops the display and scene (D3dRMm::ReleaseDisplay): their names throw from then on; a
    // second call does nothing more.
    void Release();
    // One world tick.
    void earth();
    // Spawns a non-player body built at (x, y, z), which the world tick turns after those
    // before it; the U key spawns one where the man started, up to the crowd limit. Throws PlatformError when its
    // models cannot be read.
    void SpawnBody(float x, float y, float z);

    // Key handlers and timers, as the window system delivers them in step 1 of a pass.
    void KeyDown(int keyCode);
    void KeyUp(int keyCode);
    void Timer1Tick();
    void Timer2Tick();

    // Whether a stop signal ended the run between two events of its last pass, which then
    // did no more (no world tick, no render, no clock reading).
    bool StoppedWithinPass() const { return stoppedWithinPass_; }

    // What the state dump and the statistics read.
    Game& GetGame() { return game_; }
    const Game& GetGame() const { return game_; }
    std::int64_t Passes() const { return pass_; }
    bool IsPaused() const { return shell_.Paused(); }
    // The passes that drew and showed a frame: all of them but those of a paused game between its redraws.
    std::int64_t FramesDrawn() const { return framesDrawn_; }
    bool IsHelpShown() const { return shell_.HelpShown(); }
    bool IsRunning() const { return running_; }
    const PassStatistics& Times() const { return times_; }
    // Wall-clock seconds from the start of the main loop to the end of its last pass.
    double LoopSeconds() const { return loopSeconds_; }

private:
    void BuildWorld();
    void MainLoop();
    void DeliverEvents();
    void SpawnByKey();
    void Around(ShellControls::Action action, CursorPoint cursor);
    bool DrawsThisPass();
    void DrawOverlay();
    void SaveShownFrame();
    void TurnByKey(float rate);
    void TurnByMouse(float rate);
    void Unload();

    // Who started the man's present turn: the mouse look's rest rule ends only its own.
    enum class TurnSource { None, Keys, MouseLook };

    Platform platform_;
    Game game_;
    TurnSource turnSource_ = TurnSource::None;
    ShellControls shell_;
    CursorPoint pausedCursor_;      // where the cursor was when the game was paused
    std::int64_t stillPasses_ = 0;  // passes since the paused picture was last drawn
    bool redraw_ = false;           // the paused picture changed in this pass
    std::int64_t framesDrawn_ = 0;
    bool running_ = false;
    bool stoppedWithinPass_ = false;
    bool crowdFullSaid_ = false;
    std::string infoText1_;
    std::string infoText2_;
    std::int64_t pass_ = 0;
    PassStatistics times_;
    std::chrono::steady_clock::time_point loopStart_;
    double loopSeconds_ = 0;
};
