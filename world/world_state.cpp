/*
 * Defines construction and destruction where Haus and Items are complete, as unique_ptr requires.
 */
#include "world/world_state.h"

#include "world/haus.h"
#include "world/items.h"

WorldState::WorldState() = default;
WorldState::~WorldState() = default;
