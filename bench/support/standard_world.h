#pragma once
// StandardWorld: the game's world for the benchmarks, built and ticked by the game's own main
// form: its set-up builds the world (the arrow, the man at (0, 500, 0), the terrain with its 30
// trees, the cube, 50 items, the house and the orbit camera on the man's torso) and reads the
// gait table, and its world tick is the form's own. Without a window the form sets up on a
// scene alone (no viewport: a Tick draws nothing); with one, the display comes up on it as at
// the game's start and the viewport sees 3000 deep. Bodies may be scattered over the terrain
// besides. Its clock stands at noon with seed 7, or runs as the headless game's with --seed 1
// (16 ms a tick), whose crowds move as the game's do. It owns the clock and the form, and with
// the form its Game, the current one while it lives.

#include <memory>
#include <string>
#include <vector>

#include "app/frm_main.h"
#include "render/platform/virtual_clock.h"

class NpcBody;
class Window;

class StandardWorld {
public:
    enum class Time { Noon, AsTheGame };

    // The world with bodyCount bodies scattered over the terrain, each with its torso 13 above
    // the ground; deviceGuid chooses the display's device ("" the default). Throws
    // std::runtime_error when a body would stand where there is no terrain, PlatformError when
    // the game's data cannot be read.
    // renderScale: the display's picture at that many times 640 x 480. gameSeed: the seed the
    // clock and the random generator run as the headless game's with, when time is AsTheGame.
    explicit StandardWorld(int bodyCount, const std::shared_ptr<Window>& window = nullptr, Time time = Time::Noon,
                           const std::string& deviceGuid = "", int renderScale = 1, int gameSeed = 1);
    ~StandardWorld();

    // Spawns bodies at (0, 500, 0) as the U key held down does, one pass's spawns and then a
    // world tick at a time, until there are bodyCount in all; at most 1,000 ticks.
    void SpawnAsTheGame(int bodyCount);

    // The main form's world tick alone.
    void Earth();
    // The world tick, then the scene tick (rotations, and the render when there is a viewport),
    // and the clock's pass end.
    void Tick();
    // The camera placed for a frame, then the scene tick alone: what a pass draws.
    void Draw();

    int Ticks() const { return ticks_; }
    const std::vector<std::unique_ptr<NpcBody>>& Bodies() const { return form_.GetGame().NpcBodies(); }

private:
    VirtualClock clock_;
    FrmMain form_;
    int ticks_ = 0;
};
