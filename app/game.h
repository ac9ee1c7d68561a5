#pragma once
// Game: everything one run of the game keeps: the display and scene objects (RenderState, read
// through the D3dRMm names), the world (WorldState: the house, the items, the constants, the
// random generator), the characters (CharacterState: the gait table, the player's body), and
// the game's own objects: the orbit camera, the arrow, the cube, the terrain, the spawned
// bodies, whether the world tick runs, and the two timers, Timer1 (5 ms, off until the Up
// arrow: one walking step per tick) and Timer2 (1 ms, always on: the mouse look). It does
// nothing with them: the main form, which owns one, runs the game on it.
//
// Each folder's state is its seam: while the Game lives its three states are the current ones
// (one pointer per folder, set as each is made and cleared as it goes; asking with no game
// running throws std::logic_error), so the game code reads PlayerBody(), WorldItems() and
// D3dRMm::SceneFrame() as it always has. They are made lowest first and go in reverse order:
// the form's members, then the characters, the world, and last the display and scene.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "characters/character_state.h"
#include "characters/crowd_tick.h"
#include "render/platform/timer.h"
#include "render/render_state.h"
#include "world/world_state.h"

class Arrow;
class Gora;
class Kub;
class NpcBody;
class VirtualCamera;

class Game {
public:
    // The most bodies U spawns unless a setting says otherwise: a crowd of them takes some 470 MB.
    static constexpr std::int64_t kCrowdLimit = 10'000;

    // What the start-up chose before the game exists.
    struct Settings {
        RenderState::Choice display;            // the program folder, the driver, the device, the scale
        std::function<float()> timeOfDay;       // what re-seeds of the generator read; none: the real time of day
        std::optional<std::uint64_t> seed;      // a fixed start of the generator, or none
        std::int64_t crowdLimit = kCrowdLimit;  // the most bodies U spawns (0: none)
        int worldThreads = 1;                   // the crowd tick's threads (0: one per usable core)
    };

    // Makes the three states current; the timers count from clockMs, the clock at the start.
    // Throws std::logic_error while another game lives.
    explicit Game(Settings settings, std::int64_t clockMs = 0);
    ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    RenderState& Render() { return render_; }
    WorldState& World() { return world_; }
    CharacterState& Characters() { return characters_; }

    // The game's objects, each made at its first use (the scene must exist by then).
    VirtualCamera& MainCamera();
    Arrow& ArrowMarker();
    Kub& Kubb();
    Gora& WorldTerrain();
    // The spawned bodies in order of spawning, the order the world tick turns them in.
    std::vector<std::unique_ptr<NpcBody>>& NpcBodies() { return npcBodies_; }
    const std::vector<std::unique_ptr<NpcBody>>& NpcBodies() const { return npcBodies_; }
    std::int64_t CrowdLimit() const { return crowdLimit_; }
    // The bodies' world tick (CrowdTick: the same world on one thread or many).
    CrowdTick& Crowd() { return crowdTick_; }
    bool IsWorldOn() const { return worldOn_; }
    void SetWorldOn(bool on) { worldOn_ = on; }
    Timer& Timer1() { return timer1_; }
    Timer& Timer2() { return timer2_; }

private:
    RenderState render_;
    WorldState world_;
    CharacterState characters_;
    std::unique_ptr<VirtualCamera> mainCamera_;
    std::unique_ptr<Arrow> arrowMarker_;
    std::unique_ptr<Kub> kubb_;
    std::unique_ptr<Gora> worldTerrain_;
    std::vector<std::unique_ptr<NpcBody>> npcBodies_;
    CrowdTick crowdTick_;  // after the bodies: it goes first
    std::int64_t crowdLimit_;
    bool worldOn_ = false;
    Timer timer1_;
    Timer timer2_;
};
