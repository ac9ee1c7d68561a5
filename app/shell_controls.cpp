/*
 * Turns each key event into a routing, switching the pause and help flags itself and leaving the
 * caller to carry out the returned action.
 */
#include "app/shell_controls.h"

#include "render/platform/virtual_key.h"

ShellControls::Routing ShellControls::Route(const InputEvent& key) {
    // Taken before the switch flips paused_, so the press that pauses still reaches the game and
    // the press that resumes does not.
    Routing routing{!paused_, Action::None};
    const bool down = key.kind == InputEvent::Kind::KeyDown;
    if (key.kind != InputEvent::Kind::KeyDown && key.kind != InputEvent::Kind::KeyUp) return {false, Action::None};
    // Releases have to get this far, or an Alt key would stay held and a later plain Return would
    // toggle full screen.
    if (key.key == VirtualKey::kLeftAlt) leftAltHeld_ = down;
    if (key.key == VirtualKey::kRightAlt) rightAltHeld_ = down;
    if (!down) return routing;
    switch (key.key) {
        case VirtualKey::kEscape:
            if (helpShown_) {
                helpShown_ = false;
                return {false, Action::CloseHelp};
            }
            routing.toGame = true;  // ends the game, paused or not
            break;
        case VirtualKey::kPause:
            paused_ = !paused_;
            routing.action = paused_ ? Action::Pause : Action::GoOn;
            break;
        case VirtualKey::kF1:
            helpShown_ = !helpShown_;
            routing.action = helpShown_ ? Action::ShowHelp : Action::CloseHelp;
            break;
        case VirtualKey::kF11: routing.action = Action::ToggleFullScreen; break;
        case VirtualKey::kReturn:
            if (leftAltHeld_ || rightAltHeld_) routing.action = Action::ToggleFullScreen;
            break;
        case VirtualKey::kF12: routing.action = Action::Screenshot; break;
        default: break;
    }
    return routing;
}
