#pragma once
// ApplyCursorMoves: how an event queue empties itself, on every platform: the key events are
// handed out as they are, and each cursor event moves the virtual cursor as it comes and is
// handed out as CursorTo(the cursor's new place), so that a scripted `cursor X Y` and a real
// motion are applied in their order.

#include <deque>
#include <vector>

#include "render/platform/input_event.h"
#include "render/platform/virtual_cursor.h"

// Empties pending in order into the events handed out, moving cursor.
std::vector<InputEvent> ApplyCursorMoves(std::deque<InputEvent>& pending, VirtualCursor& cursor);
