#pragma once
// FrmMain: the main window "Form1" and the game it runs. Its load handler brings up the
// display, builds the world, reads the gait table and runs the main loop until Escape; each
// pass delivers the pending key events and timer ticks, runs the world tick `earth` when the
// world is on, clears the back buffer, draws the two red overlay lines, places the camera,
// renders and flips. It owns the Game (the display and scene, the world and the characters that
// the code reaches by name) and the members the game gives the main form (the camera, the arrow,
// the cube, the terrain, the spawned bodies, WorldOn), each made at its first use, and the
// two timers: Timer1 (5 ms, one walking step per tick while the Up arrow is held) and Timer2
// (1 ms, always on, the mouse look). A turn started by an arrow key lasts until a key is
// released or the mouse turns the man; the mouse look's "cursor at rest" ends only its own turn.
// F12, not one of the game's keys, saves the shown frame as a PNG in the pictures folder.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/game.h"
#include "app/pass_statistics.h"
#include "render/platform/timer.h"

class Arrow;
class Clock;
class EventSource;
class Gora;
class InputScript;
class Kub;
class NpcBody;
class PassPacer;
class VirtualCamera;
class VirtualCursor;
class Window;

class FrmMain {
public:
    struct Platform {
        std::shared_ptr<Window> window;
        Clock* clock = nullptr;
        EventSource* events = nullptr;
        VirtualCursor* cursor = nullptr;
        const InputScript* script = nullptr;     // scripted input, or none
        std::optional<std::int64_t> passLimit;   // end after this many passes
        PassPacer* pacer = nullptr;              // waits out each pass's share of the second, or none
    };

    // Makes the game from settings; it is the current one while the form lives.
    FrmMain(Platform platform, Game::Settings settings);
    ~FrmMain();

    // The load handler: display, world, gait table, then the main loop; returns after the
    // loop has ended and the display has been released. Throws PlatformError from below.
    void Load();
    // One world tick.
    void earth();

    // Key handlers and timers, as the window system delivers them in step 1 of a pass.
    void KeyDown(int keyCode);
    void KeyUp(int keyCode);
    void Timer1Tick();
    void Timer2Tick();

    // What the state dump and the statistics read.
    std::int64_t Passes() const { return pass_; }
    bool IsRunning() const { return running_; }
    bool IsWorldOn() const { return worldOn_; }
    VirtualCamera& MainCamera();
    Arrow& ArrowMarker();
    Kub& Kubb();
    Gora& WorldTerrain();
    const std::vector<std::unique_ptr<NpcBody>>& NpcBodies() const { return npcBodies_; }
    const PassStatistics& Times() const { return times_; }
    // Wall-clock seconds from the start of the main loop to the end of its last pass.
    double LoopSeconds() const { return loopSeconds_; }

private:
    void BuildWorld();
    void MainLoop();
    void DeliverEvents();
    void SpawnBody();
    void SaveShownFrame();
    void TurnByKey(float rate);
    void TurnByMouse(float rate);
    void Unload();

    // Who started the man's present turn: the mouse look's rest rule ends only its own.
    enum class TurnSource { None, Keys, MouseLook };

    Platform platform_;
    Game game_;  // first made, last gone: the members below hold frames of its scene
    TurnSource turnSource_ = TurnSource::None;
    bool running_ = false;
    bool worldOn_ = false;
    std::string infoText1_;
    std::string infoText2_;
    std::unique_ptr<VirtualCamera> mainCamera_;
    std::unique_ptr<Arrow> arrowMarker_;
    std::unique_ptr<Kub> kubb_;
    std::unique_ptr<Gora> worldTerrain_;
    std::vector<std::unique_ptr<NpcBody>> npcBodies_;
    Timer timer1_;
    Timer timer2_;
    std::int64_t pass_ = 0;
    PassStatistics times_;
    double loopSeconds_ = 0;
};
