/*
 * Construction and destruction sit where Man is complete, as unique_ptr's deletion requires.
 */
#include "characters/character_state.h"

#include "characters/man.h"

CharacterState::CharacterState() = default;
CharacterState::~CharacterState() = default;
