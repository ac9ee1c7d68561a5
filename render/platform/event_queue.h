#pragma once
// EventQueue: the window system's input as data. It owns the pending events in the order
// they reached it: Inject appends at once (scripted runs), Pump appends SDL's pending events
// translated (keys to virtual-key codes, relative mouse motion to CursorBy). Drain hands out
// the key events and moves the virtual cursor as the cursor events come, so a scripted
// `cursor X Y` and a real motion are applied in their order. A quit request (the window
// closed by the window manager) is reported apart from the events. SDL types stay in the .cpp.

#include <deque>
#include <vector>

#include "render/platform/input_event.h"
#include "render/platform/virtual_cursor.h"

class EventQueue {
public:
    // Starts SDL's event subsystem (throws PlatformError naming the call if it cannot).
    // The cursor must outlive the queue.
    explicit EventQueue(VirtualCursor& cursor);
    ~EventQueue();
    EventQueue(const EventQueue&) = delete;
    EventQueue& operator=(const EventQueue&) = delete;

    // Appends an event behind those already queued.
    void Inject(const InputEvent& event);
    // Moves SDL's pending events into the queue, behind those already there. A key held down
    // gives one KeyDown per auto-repeat.
    void Pump();
    // Pumps, then empties the queue: cursor events are applied to the cursor in order, the key
    // events are returned in order (KeyDown and KeyUp only).
    std::vector<InputEvent> Drain();
    // Whether the window system asked the program to end (window closed); stays set.
    bool QuitRequested() const { return quitRequested_; }

private:
    VirtualCursor& cursor_;
    std::deque<InputEvent> pending_;
    bool quitRequested_ = false;
};
