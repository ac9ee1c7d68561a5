#pragma once
// KeyBindings: which keys give which action. An action is a virtual-key code that the game
// (or what lies around it: pause, help, full screen, screenshot) handles; each has its keys,
// by default its own code (and P for pause, H for help). Binding an action to other keys takes
// them from it: a key pressed is delivered as the code of the action it is bound to, a key that
// lost its action as kNoAction, and every other key as itself. So the game always sees its own
// codes, whatever keys the player chose.

#include <span>
#include <string>
#include <vector>

class KeyBindings {
public:
    // Delivered for a key whose action has been bound to other keys: no handler uses it.
    static constexpr int kNoAction = 0x30000;

    struct Action {
        const char* name;  // as the settings file names it: "walk", "camera-left", ...
        int code;          // the virtual-key code the game or the shell handles
        const char* what;  // what it does, for the help
    };
    // Every action, in the order the help lists them.
    static std::span<const Action> Actions();
    // The action of that name, or nullptr.
    static const Action* FindAction(std::string_view name);

    // The default keys of every action.
    KeyBindings();

    // The keys of the action of that code become keys (none: the action has no key); a key
    // that another action held is taken from it. Throws PlatformError naming the code when it
    // is no action's.
    void Bind(int actionCode, const std::vector<int>& keys);
    // The keys of the action, in the order they were bound (empty when all were taken).
    const std::vector<int>& KeysOf(int actionCode) const;
    // The code a press of key delivers.
    int Deliver(int key) const;

private:
    struct Binding {
        int action;
        std::vector<int> keys;
    };
    std::vector<Binding> bindings_;
};
