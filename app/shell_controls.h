#pragma once
// ShellControls: the keys around the game, and what they switch: pause (the Pause action, P by
// default), the help (F1 or H), full screen (F11, or Return while an Alt key is held) and the
// screenshot (F12). It owns whether the game is paused, whether the help is shown and which Alt
// keys are held, and routes each key event: to the game, to one of these, or both. The game
// sees every key as it always has while it runs (these keys do nothing there but end a walk
// when released, as any key does); while it is paused it sees only Escape, and Escape while
// the help is shown closes the help instead of ending the game.

#include "render/platform/input_event.h"

class ShellControls {
public:
    enum class Action { None, Pause, GoOn, ShowHelp, CloseHelp, ToggleFullScreen, Screenshot };

    struct Routing {
        bool toGame = true;
        Action action = Action::None;
    };

    // Where a key event goes, and what it switches (already switched when this returns).
    Routing Route(const InputEvent& key);

    bool Paused() const { return paused_; }
    bool HelpShown() const { return helpShown_; }

private:
    bool paused_ = false;
    bool helpShown_ = false;
    bool leftAltHeld_ = false;
    bool rightAltHeld_ = false;
};
