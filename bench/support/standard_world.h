#pragma once
// StandardWorld: the game's world for the benchmarks, built from the real data in the order
// of the world set-up: the arrow, the man at (0, 500, 0), the terrain with its 30 trees, the
// cube, 50 items and the house, with a fixed seed, plus spawned bodies scattered over the
// terrain. Without a window only the scene is built (no viewport: a Tick draws nothing); with
// one, the display comes up on it as at the game's start, the viewport sees 3000 deep and the
// orbit camera follows the man's torso as the world set-up places it. Its clock stands at noon
// with seed 7, or runs as the headless game's with --seed 1 (16 ms a tick), whose crowds move
// as the game's do. It owns its Game, the current one while it lives.

#include <memory>
#include <string>
#include <vector>

#include "app/game.h"
#include "render/platform/virtual_clock.h"

class Arrow;
class Gora;
class Kub;
class NpcBody;
class VirtualCamera;
class Window;

class StandardWorld {
public:
    enum class Time { Noon, AsTheGame };

    // deviceGuid chooses the display's device ("" the default). Throws std::runtime_error when
    // a body would stand where there is no terrain.
    explicit StandardWorld(int bodyCount, const std::shared_ptr<Window>& window = nullptr, Time time = Time::Noon,
                           const std::string& deviceGuid = "");
    ~StandardWorld();

    // Spawns bodies at (0, 500, 0) as the U key held down does, one pass's spawns and then a
    // world tick at a time, until there are bodyCount in all; at most 1,000 ticks.
    void SpawnAsTheGame(int bodyCount);

    // The world tick alone, in the main form's order.
    void Earth();
    // The world tick, then the scene tick (rotations, and the render when there is a viewport),
    // and the clock's pass end.
    void Tick();
    // The camera placed for a frame, then the scene tick alone: what a pass draws.
    void Draw();

    int Ticks() const { return ticks_; }
    const std::vector<std::unique_ptr<NpcBody>>& Bodies() const { return bodies_; }

private:
    VirtualClock clock_;
    Game game_;  // after the clock its generator reads, before everything that lives in its scene
    std::unique_ptr<Arrow> arrow_;
    std::unique_ptr<Gora> terrain_;
    std::unique_ptr<Kub> kub_;
    std::unique_ptr<VirtualCamera> camera_;
    std::vector<std::unique_ptr<NpcBody>> bodies_;
    int ticks_ = 0;
};
