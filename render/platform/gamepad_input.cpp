/*
 * Turns SDL's controller events into the key events of the actions the map assigns, and the right
 * stick into cursor motion. Handle finds the Pad for the event's joystick instance and passes
 * buttons, triggers and left-stick directions down to Press, which queues a key event only when a
 * control's held state changes. For the right stick Handle merely stores the position; PumpSticks
 * turns it into motion at each call, whether or not new events came.
 */
#include "render/platform/gamepad_input.h"

#include <SDL.h>

#include <array>
#include <cmath>
#include <cstdlib>

#include "render/platform/sdl_library.h"

namespace {

using Control = GamepadMap::Control;

constexpr int kPressedBeyond = 16384;  // half way: a stick direction or a trigger is pressed
constexpr int kReleasedBelow = 10923;  // a third: it is released again (no chatter in between)
constexpr int kRightStickDeadZone = 8000;

std::optional<Control> ControlOfButton(int button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A: return Control::A;
        case SDL_CONTROLLER_BUTTON_B: return Control::B;
        case SDL_CONTROLLER_BUTTON_X: return Control::X;
        case SDL_CONTROLLER_BUTTON_Y: return Control::Y;
        case SDL_CONTROLLER_BUTTON_BACK: return Control::Back;
        case SDL_CONTROLLER_BUTTON_GUIDE: return Control::Guide;
        case SDL_CONTROLLER_BUTTON_START: return Control::Start;
        case SDL_CONTROLLER_BUTTON_LEFTSTICK: return Control::LeftStickPress;
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return Control::RightStickPress;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return Control::LeftShoulder;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return Control::RightShoulder;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return Control::DpadUp;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return Control::DpadDown;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return Control::DpadLeft;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return Control::DpadRight;
        default: return std::nullopt;
    }
}

// The cursor motion of a right-stick axis in one pump: none in the dead zone, then growing to
// kRightStickPixels at full tilt.
double Motion(int value) {
    if (std::abs(value) <= kRightStickDeadZone) return 0.0;
    // Measured from the edge of the dead zone, so motion starts at nearly nothing instead of with
    // a jump. At 20384 this is 12384 / 24767, about half speed.
    const double beyond = (std::abs(value) - kRightStickDeadZone) / double(32767 - kRightStickDeadZone);
    // An axis reaches -32768, which gives slightly more than 1 here; min caps it, and copysign
    // restores the direction.
    return std::copysign(std::min(1.0, beyond) * GamepadInput::kRightStickPixels, double(value));
}

}  // namespace

// The state of one connected pad, owned through pads_; destroying it closes the controller.
struct GamepadInput::Pad {
    SDL_GameController* controller = nullptr;  // none for a pad whose events came without a plug-in
    // Indexed by the numeric value of Control.
    std::array<bool, GamepadMap::kControls> held{};
    int rightX = 0, rightY = 0;
    double carryX = 0, carryY = 0;  // the fractions of a pixel not yet moved

    ~Pad() {
        if (controller != nullptr) SDL_GameControllerClose(controller);
    }
};

// A failed start is only remembered, not thrown: the program goes on without gamepads, and the
// destructor then has no subsystem to give back.
GamepadInput::GamepadInput() : working_(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) {}

GamepadInput::~GamepadInput() {
    // The pads close their controllers while the subsystem still runs; left to the member's own
    // destruction, that would happen after it had quit.
    pads_.clear();
    if (working_) {
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        QuitSdlWhenUnused();
    }
}

GamepadInput::Pad& GamepadInput::PadOf(int instance) {
    // An unknown instance gets an empty entry, filled on the next line, so button and axis events
    // work even if no controller was opened for it.
    auto& pad = pads_[instance];
    if (!pad) pad = std::make_unique<Pad>();
    return *pad;
}

void GamepadInput::Press(Pad& pad, Control control, bool down, std::deque<InputEvent>& pending) {
    bool& held = pad.held[std::size_t(control)];
    if (held == down) return;
    // Recorded before the action is looked up, so a control without an action is tracked as well.
    held = down;
    const int action = map_.ActionOf(control);
    if (action == GamepadMap::kNoAction) return;
    pending.push_back(down ? InputEvent::KeyDown(action) : InputEvent::KeyUp(action));
}

void GamepadInput::Pull(Pad& pad, int along, Control control, std::deque<InputEvent>& pending) {
    // Read once before either test, so one call either presses or releases. For a control at rest,
    // 12000 does nothing, 17000 presses, a return to 12000 keeps it held and 10000 releases it.
    const bool held = pad.held[std::size_t(control)];
    if (!held && along > kPressedBeyond) Press(pad, control, true, pending);
    if (held && along < kReleasedBelow) Press(pad, control, false, pending);
}

void GamepadInput::Stick(Pad& pad, int value, Control negative, Control positive, std::deque<InputEvent>& pending) {
    // Each direction sees its own side as positive: -20000 presses the negative control, while the
    // positive one gets -20000 and is released if held. As value is an int, negating -32768 does
    // not overflow.
    Pull(pad, -value, negative, pending);
    Pull(pad, value, positive, pending);
}

bool GamepadInput::Handle(const SDL_Event& event, std::deque<InputEvent>& pending) {
    switch (event.type) {
        case SDL_CONTROLLERDEVICEADDED: {
            // For an added device, which is a device index, while the other controller events
            // carry the instance id; hence the lookup of the id below.
            SDL_GameController* controller = SDL_GameControllerOpen(event.cdevice.which);
            if (controller != nullptr) {
                const int instance = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
                Pad& pad = PadOf(instance);
                // SDL counts the opens of a controller, so a second added event for the same pad
                // must give back the earlier one.
                if (pad.controller != nullptr) SDL_GameControllerClose(pad.controller);
                pad.controller = controller;
            }
            return true;
        }
        case SDL_CONTROLLERDEVICEREMOVED: {
            const auto found = pads_.find(event.cdevice.which);
            if (found != pads_.end()) {
                // Releases whatever is still held before the state is lost; otherwise the game
                // would never see those keys come up. Press ignores controls that are not held.
                for (int c = 0; c < GamepadMap::kControls; ++c) Press(*found->second, Control(c), false, pending);
                pads_.erase(found);
            }
            return true;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            const auto control = ControlOfButton(event.cbutton.button);
            // A button outside the table queues nothing, but the event still counts as handled.
            if (control) Press(PadOf(event.cbutton.which), *control, event.type == SDL_CONTROLLERBUTTONDOWN, pending);
            return true;
        }
        case SDL_CONTROLLERAXISMOTION: {
            Pad& pad = PadOf(event.caxis.which);
            const int value = event.caxis.value;
            switch (event.caxis.axis) {
                case SDL_CONTROLLER_AXIS_LEFTX:
                    Stick(pad, value, Control::LeftStickLeft, Control::LeftStickRight, pending);
                    break;
                case SDL_CONTROLLER_AXIS_LEFTY:
                    // SDL's vertical axis is negative upwards, so Up is the negative direction.
                    Stick(pad, value, Control::LeftStickUp, Control::LeftStickDown, pending);
                    break;
                // A trigger rests at 0 and moves only in the positive direction, so it needs a
                // single Pull.
                case SDL_CONTROLLER_AXIS_TRIGGERLEFT: Pull(pad, value, Control::LeftTrigger, pending); break;
                case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: Pull(pad, value, Control::RightTrigger, pending); break;
                case SDL_CONTROLLER_AXIS_RIGHTX: pad.rightX = value; break;
                case SDL_CONTROLLER_AXIS_RIGHTY: pad.rightY = value; break;
                default: break;
            }
            return true;
        }
        default: return false;
    }
}

void GamepadInput::PumpSticks(std::deque<InputEvent>& pending) {
    for (auto& [instance, pad] : pads_) {
        pad->carryX += Motion(pad->rightX);
        pad->carryY += Motion(pad->rightY);
        // With a motion of 2.6 per pump, the first moves 2 and carries 0.6; the second has 3.2,
        // moves 3 and carries 0.2.
        const int dx = int(pad->carryX);  // towards zero: the rest stays for the next pump
        const int dy = int(pad->carryY);
        pad->carryX -= dx;
        pad->carryY -= dy;
        // Back in the dead zone the leftover fraction is dropped, so it cannot add to the next
        // push of the stick.
        if (pad->rightX == 0 || std::abs(pad->rightX) <= kRightStickDeadZone) pad->carryX = 0;
        if (pad->rightY == 0 || std::abs(pad->rightY) <= kRightStickDeadZone) pad->carryY = 0;
        if (dx != 0 || dy != 0) pending.push_back(InputEvent::CursorBy(dx, dy));
    }
}
