/*
 * Reaches the constants held by the current WorldState, keeping no copy.
 */
#include "world/global2.h"

#include "world/world_state.h"

Global2& WorldConstants() { return WorldState::Current().constants; }
