#pragma once
// WorldState: the world of one game: the house and the list of items (each made at its first
// use, when the scene exists), the world's constants and its random generator.
//
// This is the world folder's seam for the game above it: while a WorldState lives it is the
// current one (CurrentOne: from its construction to its destruction; one at a time), and
// WorldHouse(), WorldItems(), WorldConstants() and WorldRandom() read the current one. The
// game owns it; tests and benchmarks below the game make their own, one per case.

#include <memory>

#include "render/current_one.h"
#include "world/global2.h"
#include "world/shared_random.h"

class Haus;
class Items;

struct WorldState : CurrentOne<WorldState> {
    static constexpr const char* kWhat = "the world";

    WorldState();
    ~WorldState();

    std::unique_ptr<Haus> house;
    std::unique_ptr<Items> items;
    Global2 constants;
    SharedRandom random;
};

// The current game's world; each throws std::logic_error while no game is running.
// The house, made at its first use (the scene must exist by then).
Haus& WorldHouse();
// The items, made empty at their first use.
Items& WorldItems();
Global2& WorldConstants();
SharedRandom& WorldRandom();
