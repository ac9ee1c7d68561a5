#pragma once
// EventQueue: the window system's input as data. It owns the pending events in the order
// they reached it: Inject appends at once (scripted runs), Pump appends SDL's pending events
// translated (keys to virtual-key codes, relative mouse motion to CursorBy). Drain hands out
// the key events and moves the virtual cursor as the cursor events come, so a scripted
// `cursor X Y` and a real motion are applied in their order. A quit request (the window
// closed by the window manager) is reported apart from the events. While a recorded session
// is replayed the live keyboard and mouse are left out, so they cannot change the replay;
// Escape and closing the window then ask the program to end. Live keys are delivered as the
// key bindings say (the code of the action a key is bound to), gamepads as their map says
// (GamepadInput: the keys of their actions, and cursor motion from the right stick); injected
// events as they are.
// SDL types stay in the .cpp.

#include <deque>
#include <vector>

#include "render/platform/event_source.h"
#include "render/platform/gamepad_input.h"
#include "render/platform/key_bindings.h"
#include "render/platform/virtual_cursor.h"

// Whether the live keyboard and mouse reach the game.
enum class LiveInput { Delivered, QuitOnly };

class EventQueue : public EventSource {
public:
    // Starts SDL's event subsystem (throws PlatformError naming the call if it cannot).
    // The cursor must outlive the queue.
    explicit EventQueue(VirtualCursor& cursor, LiveInput live = LiveInput::Delivered);
    ~EventQueue();
    EventQueue(const EventQueue&) = delete;
    EventQueue& operator=(const EventQueue&) = delete;

    // The bindings live keys are delivered by from now on (the defaults until then).
    void SetBindings(const KeyBindings& bindings) { bindings_ = bindings; }
    const KeyBindings& Bindings() const { return bindings_; }
    // The map gamepads are read by from now on (the defaults until then).
    void SetGamepadMap(const GamepadMap& map) { gamepads_.SetMap(map); }

    // Appends an event behind those already queued.
    void Inject(const InputEvent& event) override;
    // Moves SDL's pending events into the queue, behind those already there. A key held down
    // gives one KeyDown per auto-repeat.
    void Pump();
    // Pumps, then empties the queue in order: key events are returned as they are, cursor
    // events are applied to the cursor and returned as CursorTo(the cursor's new place).
    std::vector<InputEvent> Drain() override;
    // Whether the window system asked the program to end (window closed; Escape while the
    // live input is QuitOnly); stays set.
    bool QuitRequested() const override { return quitRequested_; }

private:
    VirtualCursor& cursor_;
    LiveInput live_;
    KeyBindings bindings_;
    GamepadInput gamepads_;
    std::deque<InputEvent> pending_;
    bool quitRequested_ = false;
};
