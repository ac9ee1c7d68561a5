/*
 * Reaches the current game's characters, and destroys them here, where Man is a complete type.
 */
#include "characters/character_state.h"

#include "characters/man.h"
#include "render/made_at_first_use.h"

CharacterState::CharacterState() = default;
CharacterState::~CharacterState() = default;

StepDesk& GaitTable() { return CharacterState::Current().gaitTable; }

Man& PlayerBody() { return MadeAtFirstUse(CharacterState::Current().playerBody); }
