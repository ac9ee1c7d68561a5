#pragma once
// CharacterState: the characters of one game that everyone reaches by name: the gait table
// and the player's body (made at its first use, when the scene exists).
//
// This is the characters folder's seam for the game above it: while a CharacterState lives it
// is the current one (CurrentOne: from its construction to its destruction; one at a time),
// and GaitTable() and PlayerBody() read the current one. The game owns it; tests below
// the game make their own, one per case.

#include <memory>

#include "characters/step_desk.h"
#include "render/current_one.h"

class Man;

struct CharacterState : CurrentOne<CharacterState> {
    static constexpr const char* kWhat = "the characters";

    CharacterState();
    ~CharacterState();

    StepDesk gaitTable;  // empty until the start-up reads desk.txt
    std::unique_ptr<Man> playerBody;
};

// The current game's characters; each throws std::logic_error while no game is running.
// The gait table, empty until the start-up fills it.
StepDesk& GaitTable();
// The player's body, made at its first use (the scene must exist by then).
Man& PlayerBody();
