#pragma once
// EventSource: where the main loop takes its input from, as data. Events are handed out in
// the order they reached the source; cursor events move the virtual cursor as they come, and
// each is handed out as a CursorTo of the place the cursor ended at, so that whoever drains
// the source sees every change the input made to the cursor, in its place among the keys.
// EventQueue is the window system's source; a decorator (a recorder) may stand in front of it.

#include <vector>

#include "render/platform/input_event.h"

class EventSource {
public:
    virtual ~EventSource() = default;

    // Appends an event behind those already queued (scripted input).
    virtual void Inject(const InputEvent& event) = 0;
    // Empties the source: KeyDown and KeyUp as they came, each cursor event applied to the
    // cursor and handed out as CursorTo(where the cursor is after it).
    virtual std::vector<InputEvent> Drain() = 0;
    // Whether the window system asked the program to end; stays set.
    virtual bool QuitRequested() const = 0;
};
