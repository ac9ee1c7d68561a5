// GamepadInput in the browser: the page hands the program no gamepads, so there are none and
// Working() says so; the keyboard and the locked pointer are the page's input. Handle and
// PumpSticks are never given anything to do.

#include "render/platform/gamepad_input.h"

struct GamepadInput::Pad {};

GamepadInput::GamepadInput() = default;

GamepadInput::~GamepadInput() = default;

bool GamepadInput::Handle(const SDL_Event&, std::deque<InputEvent>&) { return false; }

void GamepadInput::PumpSticks(std::deque<InputEvent>&) {}
