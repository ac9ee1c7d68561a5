#pragma once
// GamepadInput: gamepads (SDL's game controller interface) as the event queue's input. It opens
// each gamepad as it is plugged in and closes it when it goes, and turns their events into the
// queue's own: a control pressed or released is the key of its action (GamepadMap) pressed or
// released, once per press (no repeat); the left stick's directions are pressed past about half
// way and released below about a third; a pad unplugged releases what it held. The right stick
// moves the cursor as the mouse does, by up to kRightStickPixels a pump at full tilt. It owns the
// open gamepads and what each holds. SDL types stay in the .cpp.

#include <deque>
#include <map>
#include <memory>

#include "render/platform/gamepad_map.h"
#include "render/platform/input_event.h"

union SDL_Event;

class GamepadInput {
public:
    static constexpr int kRightStickPixels = 20;

    // Starts SDL's game controller subsystem; without one (no joystick support) there are no
    // gamepads, and Working() says so.
    GamepadInput();
    ~GamepadInput();
    GamepadInput(const GamepadInput&) = delete;
    GamepadInput& operator=(const GamepadInput&) = delete;

    bool Working() const { return working_; }
    void SetMap(const GamepadMap& map) { map_ = map; }
    const GamepadMap& Map() const { return map_; }

    // Takes a gamepad event (true) and appends what it means to pending, or leaves any other
    // event (false).
    bool Handle(const SDL_Event& event, std::deque<InputEvent>& pending);
    // Appends the right sticks' cursor motion of one pump.
    void PumpSticks(std::deque<InputEvent>& pending);

private:
    struct Pad;
    void Press(Pad& pad, GamepadMap::Control control, bool down, std::deque<InputEvent>& pending);
    // A control pressed past half way along, released below a third (a trigger, or one way of a stick).
    void Pull(Pad& pad, int along, GamepadMap::Control control, std::deque<InputEvent>& pending);
    void Stick(Pad& pad, int value, GamepadMap::Control negative, GamepadMap::Control positive,
               std::deque<InputEvent>& pending);
    Pad& PadOf(int instance);

    bool working_ = false;
    GamepadMap map_;
    std::map<int, std::unique_ptr<Pad>> pads_;  // by SDL's joystick instance id
};
