/*
 * Looks up the current WorldState afresh on each accessor call.
 */
#include "world/world_state.h"

#include "render/made_at_first_use.h"
#include "world/haus.h"
#include "world/items.h"

// Defined here, where Haus and Items are complete, as unique_ptr needs to delete them.
WorldState::WorldState() = default;
WorldState::~WorldState() = default;

Haus& WorldHouse() { return MadeAtFirstUse(WorldState::Current().house); }

Items& WorldItems() { return MadeAtFirstUse(WorldState::Current().items); }

Global2& WorldConstants() { return WorldState::Current().constants; }

SharedRandom& WorldRandom() { return WorldState::Current().random; }
