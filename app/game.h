#pragma once
// Game: everything one run of the game holds that the code reaches by name rather than by a
// reference it was given: the display and scene objects (RenderState, read through the D3dRMm
// names), the world (WorldState: the house, the items, the constants, the random generator)
// and the characters (CharacterState: the gait table, the player's body). The main form owns
// one.
//
// Each folder's state is its seam: while the Game lives its three states are the current ones
// (one pointer per folder, set as each is made and cleared as it goes; asking with no game
// running throws std::logic_error), so the game code reads PlayerBody(), WorldItems() and
// D3dRMm::SceneFrame() as it always has. They are made lowest first and go in reverse order,
// the characters before the world before the display and scene.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "characters/character_state.h"
#include "render/render_state.h"
#include "world/world_state.h"

class Game {
public:
    // What the start-up chose before the game exists.
    struct Settings {
        std::string programFolder;          // where desk.txt, objects/ and textures/ are found
        std::string driverGuid;             // "" for the primary display
        std::string deviceGuid;             // "" for the default (threaded) device
        std::function<float()> timeOfDay;   // what re-seeds of the generator read; none: the real time of day
        std::optional<std::uint64_t> seed;  // a fixed start of the generator, or none
    };

    // Makes the three states current. Throws std::logic_error while another game lives.
    explicit Game(Settings settings);
    ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    RenderState& Render() { return render_; }
    WorldState& World() { return world_; }
    CharacterState& Characters() { return characters_; }

private:
    RenderState render_;
    WorldState world_;
    CharacterState characters_;
};
