#pragma once
// GamepadMap: which action each control of a gamepad gives (SDL's game controller layout: the
// face buttons A, B, X, Y, Back, Guide, Start, the shoulders, the triggers, the stick presses,
// the d-pad and the four directions of the left stick). An action is a virtual-key code, as in
// KeyBindings: a control pressed is that key pressed, released that key released. The right
// stick is no control here: it moves the cursor as the mouse does. By default the d-pad and the
// left stick walk and turn as the arrow keys do, A spawns (U), B switches the world (Down), X and
// Y turn the camera round (C, V), the triggers lift it (F, R), the shoulders bring it nearer and
// farther ([, ]), Back pauses, Guide and the left stick's press show the help, Start is Escape.

#include <array>
#include <optional>
#include <string_view>

class GamepadMap {
public:
    enum class Control {
        A,
        B,
        X,
        Y,
        Back,
        Guide,
        Start,
        LeftStickPress,
        RightStickPress,
        LeftShoulder,
        RightShoulder,
        DpadUp,
        DpadDown,
        DpadLeft,
        DpadRight,
        LeftTrigger,
        RightTrigger,
        LeftStickUp,
        LeftStickDown,
        LeftStickLeft,
        LeftStickRight,
    };
    static constexpr int kControls = int(Control::LeftStickRight) + 1;
    static constexpr int kNoAction = 0;

    // The default mapping.
    GamepadMap();

    // The action code of control; kNoAction for none.
    int ActionOf(Control control) const { return actions_[std::size_t(control)]; }
    void Set(Control control, int actionCode) { actions_[std::size_t(control)] = actionCode; }

    // The settings file's names of the controls: "a", "dpad-up", "left-stick-left", ...
    static std::string_view NameOf(Control control);
    static std::optional<Control> Named(std::string_view name);

private:
    std::array<int, kControls> actions_{};
};
