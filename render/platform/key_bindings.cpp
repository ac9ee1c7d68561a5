/*
 * Keeps the fixed table of actions and, per object, the keys that currently give each one. The
 * constructor copies the table's codes into bindings_, Bind moves keys between those entries, and
 * Deliver searches them to turn a pressed key into an action's code. A key belongs to at most one
 * action, so Deliver's answer does not depend on the order of the entries.
 */
#include "render/platform/key_bindings.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "render/platform/virtual_key.h"
#include "render/platform_error.h"

namespace {

constexpr std::array<KeyBindings::Action, 18> kActions = {{
    {"walk", VirtualKey::kUp, "walk, while held"},
    {"turn-left", VirtualKey::kLeft, "turn left"},
    {"turn-right", VirtualKey::kRight, "turn right"},
    {"world", VirtualKey::kDown, "the world on or off"},
    {"camera-left", 'C', "the camera round to one side"},
    {"camera-right", 'V', "the camera round to the other"},
    {"camera-up", 'R', "the camera up"},
    {"camera-down", 'F', "the camera down"},
    {"camera-nearer", VirtualKey::kLeftBracket, "the camera nearer"},
    {"camera-farther", VirtualKey::kRightBracket, "the camera farther"},
    {"spawn", 'U', "a new body"},
    {"arrow-speed", VirtualKey::kMinus, "the arrow moves on"},
    {"arrow-reset", VirtualKey::kBackslash, "the arrow back to its start"},
    {"end", VirtualKey::kEscape, "end the game (closes the help first)"},
    {"pause", VirtualKey::kPause, "pause and go on"},
    {"help", VirtualKey::kF1, "this help"},
    {"full-screen", VirtualKey::kF11, "full screen or a window (also Alt+Return)"},
    {"screenshot", VirtualKey::kF12, "save the picture in the pictures folder"},
}};

}  // namespace

std::span<const KeyBindings::Action> KeyBindings::Actions() { return kActions; }

const KeyBindings::Action* KeyBindings::FindAction(std::string_view name) {
    for (const Action& action : kActions) {
        if (name == action.name) return &action;
    }
    return nullptr;
}

KeyBindings::KeyBindings() {
    for (const Action& action : kActions) bindings_.push_back({action.code, {action.code}});
    // Bind needs the entries made above. It replaces the whole list, so the action's own code is
    // given again beside the extra letter.
    Bind(VirtualKey::kPause, {VirtualKey::kPause, 'P'});
    Bind(VirtualKey::kF1, {VirtualKey::kF1, 'H'});
}

void KeyBindings::Bind(int actionCode, const std::vector<int>& keys) {
    const auto binding = std::find_if(bindings_.begin(), bindings_.end(),
                                      [actionCode](const Binding& b) { return b.action == actionCode; });
    if (binding == bindings_.end()) {
        // Thrown before any list is touched, so a failed call leaves the bindings as they were.
        throw PlatformError("key bindings: " + std::to_string(actionCode) + " is the code of no action");
    }
    // The keys are taken from every action, this one included, so none has two owners: binding P
    // to walk leaves pause with kPause alone.
    for (Binding& other : bindings_) {
        std::erase_if(other.keys, [&keys](int key) { return std::find(keys.begin(), keys.end(), key) != keys.end(); });
    }
    binding->keys.clear();
    for (const int key : keys) {
        if (std::find(binding->keys.begin(), binding->keys.end(), key) == binding->keys.end())
            binding->keys.push_back(key);
    }
}

const std::vector<int>& KeyBindings::KeysOf(int actionCode) const {
    // Static, so that the reference returned for an unknown code stays valid.
    static const std::vector<int> kNone;
    for (const Binding& binding : bindings_) {
        if (binding.action == actionCode) return binding.keys;
    }
    return kNone;
}

// Bound keys are looked up first: with C bound to spawn, C delivers 'U' although it is a camera
// action's own code. With walk bound to W alone, W delivers kUp and Up delivers kNoAction.
int KeyBindings::Deliver(int key) const {
    for (const Binding& binding : bindings_) {
        if (std::find(binding.keys.begin(), binding.keys.end(), key) != binding.keys.end()) return binding.action;
    }
    // A key that is an action's own code but no longer one of its keys has lost its action.
    for (const Binding& binding : bindings_) {
        if (binding.action == key) return kNoAction;
    }
    return key;
}
