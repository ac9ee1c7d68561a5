/*
 * Fills a gamepad's default table of key codes and translates controls to and from their text
 * names, both ways through one array indexed by the enum's value.
 */
#include "render/platform/gamepad_map.h"

#include "render/platform/virtual_key.h"

namespace {

// In the order of Control, whose value is the index: DpadUp is 11, so "dpad-up" must stand at
// index 11, and a name out of place would label another control.
constexpr std::array<std::string_view, GamepadMap::kControls> kNames = {
    "a",
    "b",
    "x",
    "y",
    "back",
    "guide",
    "start",
    "left-stick-press",
    "right-stick-press",
    "left-shoulder",
    "right-shoulder",
    "dpad-up",
    "dpad-down",
    "dpad-left",
    "dpad-right",
    "left-trigger",
    "right-trigger",
    "left-stick-up",
    "left-stick-down",
    "left-stick-left",
    "left-stick-right",
};

}  // namespace

// DpadDown, LeftStickDown and RightStickPress are not set here, so they keep the array's zero,
// which is kNoAction.
GamepadMap::GamepadMap() {
    Set(Control::DpadUp, VirtualKey::kUp);
    Set(Control::DpadLeft, VirtualKey::kLeft);
    Set(Control::DpadRight, VirtualKey::kRight);
    Set(Control::LeftStickUp, VirtualKey::kUp);
    Set(Control::LeftStickLeft, VirtualKey::kLeft);
    Set(Control::LeftStickRight, VirtualKey::kRight);
    Set(Control::A, 'U');
    Set(Control::B, VirtualKey::kDown);
    Set(Control::X, 'C');
    Set(Control::Y, 'V');
    Set(Control::LeftTrigger, 'F');
    Set(Control::RightTrigger, 'R');
    Set(Control::LeftShoulder, VirtualKey::kLeftBracket);
    Set(Control::RightShoulder, VirtualKey::kRightBracket);
    Set(Control::Back, VirtualKey::kPause);
    Set(Control::Guide, VirtualKey::kF1);
    Set(Control::LeftStickPress, VirtualKey::kF1);
    Set(Control::Start, VirtualKey::kEscape);
}

std::string_view GamepadMap::NameOf(Control control) { return kNames[std::size_t(control)]; }

// Matches exactly, letter case included: "a" gives Control::A, "A" gives nullopt.
std::optional<GamepadMap::Control> GamepadMap::Named(std::string_view name) {
    for (int i = 0; i < kControls; ++i) {
        if (kNames[std::size_t(i)] == name) return Control(i);
    }
    return std::nullopt;
}
