/*
 * Drains the queue in one pass, passing keys through and turning both absolute and relative cursor
 * events into absolute positions.
 */
#include "render/platform/cursor_moves.h"

std::vector<InputEvent> ApplyCursorMoves(std::deque<InputEvent>& pending, VirtualCursor& cursor) {
    std::vector<InputEvent> drained;
    for (const InputEvent& event : pending) {
        switch (event.kind) {
            case InputEvent::Kind::KeyDown:
            // Here continue moves on to the next event, so keys skip the cursor report below the
            // switch.
            case InputEvent::Kind::KeyUp: drained.push_back(event); continue;
            case InputEvent::Kind::CursorTo: cursor.SetCursorPos(event.x, event.y); break;
            case InputEvent::Kind::CursorBy: cursor.MoveBy(event.x, event.y); break;
        }
        const CursorPoint place = cursor.GetCursorPos();
        drained.push_back(InputEvent::CursorTo(place.x, place.y));
    }
    pending.clear();
    return drained;
}
