/*
 * Gathers scripted events and SDL's live ones in a single deque, so both keep the order in which
 * they arrived. Pump polls SDL until it has nothing left, offers each event to the gamepads first
 * and translates what they decline; Drain pumps, then has ApplyCursorMoves work through the deque
 * against the borrowed cursor. A wish to quit bypasses the deque and sets a flag instead.
 */
#include "render/platform/event_queue.h"

#include <SDL.h>

#include <string>

#include "render/platform/cursor_moves.h"
#include "render/platform/key_place.h"
#include "render/platform/sdl_library.h"
#include "render/platform/virtual_key.h"
#include "render/platform_error.h"

// The key places VirtualKey::FromSdl reads are SDL's scancodes.
static_assert(KeyPlace::kA == SDL_SCANCODE_A && KeyPlace::kZ == SDL_SCANCODE_Z && KeyPlace::k1 == SDL_SCANCODE_1 &&
              KeyPlace::k9 == SDL_SCANCODE_9 && KeyPlace::k0 == SDL_SCANCODE_0 &&
              KeyPlace::kEscape == SDL_SCANCODE_ESCAPE && KeyPlace::kMinus == SDL_SCANCODE_MINUS &&
              KeyPlace::kLeftBracket == SDL_SCANCODE_LEFTBRACKET &&
              KeyPlace::kRightBracket == SDL_SCANCODE_RIGHTBRACKET && KeyPlace::kBackslash == SDL_SCANCODE_BACKSLASH &&
              KeyPlace::kF12 == SDL_SCANCODE_F12 && KeyPlace::kRight == SDL_SCANCODE_RIGHT &&
              KeyPlace::kLeft == SDL_SCANCODE_LEFT && KeyPlace::kDown == SDL_SCANCODE_DOWN &&
              KeyPlace::kUp == SDL_SCANCODE_UP && KeyPlace::kReturn == SDL_SCANCODE_RETURN &&
              KeyPlace::kF1 == SDL_SCANCODE_F1 && KeyPlace::kF11 == SDL_SCANCODE_F11 &&
              KeyPlace::kPause == SDL_SCANCODE_PAUSE && KeyPlace::kLeftAlt == SDL_SCANCODE_LALT &&
              KeyPlace::kRightAlt == SDL_SCANCODE_RALT && KeyPlace::kUnknown == SDL_SCANCODE_UNKNOWN &&
              KeyPlace::kCount == SDL_NUM_SCANCODES && KeyPlace::kNoCharacterMark == SDLK_SCANCODE_MASK);

// gamepads_ is already built when this body runs. A throw here skips ~EventQueue but still
// destroys the members, so the destructor may assume the events subsystem was started.
EventQueue::EventQueue(VirtualCursor& cursor, LiveInput live) : cursor_(cursor), live_(live) {
    if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0) {
        throw PlatformError(std::string("EventQueue: SDL_InitSubSystem(events): ") + SDL_GetError());
    }
}

EventQueue::~EventQueue() {
    // SDL counts subsystem starts, so this gives back only the constructor's one. gamepads_ is
    // destroyed after this body and still holds its own until then.
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
    QuitSdlWhenUnused();
}

void EventQueue::Inject(const InputEvent& event) { pending_.push_back(event); }

void EventQueue::Pump() {
    SDL_Event event;
    const auto keyOf = [this](const SDL_Event& key) {
        return bindings_.Deliver(VirtualKey::FromSdl(key.key.keysym.sym, key.key.keysym.scancode));
    };
    while (SDL_PollEvent(&event) != 0) {
        if (live_ == LiveInput::QuitOnly) {
            // The comparison is with the code the bindings deliver, not with the key's place on
            // the keyboard.
            if (event.type == SDL_KEYDOWN && keyOf(event) == VirtualKey::kEscape) quitRequested_ = true;
            if (event.type == SDL_KEYDOWN || event.type == SDL_KEYUP || event.type == SDL_MOUSEMOTION) continue;
            std::deque<InputEvent> ignored;  // a gamepad's Escape (Start) still ends the replay
            if (gamepads_.Handle(event, ignored)) {
                for (const InputEvent& e : ignored) quitRequested_ |= e == InputEvent::KeyDown(VirtualKey::kEscape);
                continue;
            }
        }
        // In QuitOnly only events the call above declined get here; Handle declines by event type,
        // so it declines them again and pending_ receives nothing from a pad.
        if (gamepads_.Handle(event, pending_)) continue;
        switch (event.type) {
            case SDL_KEYDOWN:  // a repeat (event.key.repeat != 0) is another key down
                pending_.push_back(InputEvent::KeyDown(keyOf(event)));
                break;
            case SDL_KEYUP: pending_.push_back(InputEvent::KeyUp(keyOf(event))); break;
            case SDL_MOUSEMOTION:
                if (event.motion.which != SDL_TOUCH_MOUSEID && (event.motion.xrel != 0 || event.motion.yrel != 0)) {
                    pending_.push_back(InputEvent::CursorBy(event.motion.xrel, event.motion.yrel));
                }
                break;
            case SDL_QUIT: quitRequested_ = true; break;
            case SDL_WINDOWEVENT:
                if (event.window.event == SDL_WINDOWEVENT_CLOSE) quitRequested_ = true;
                break;
            default: break;
        }
    }
    // This must run once per pump, outside the loop: a stick held still sends no new events, yet
    // the cursor has to keep moving.
    if (live_ == LiveInput::Delivered) gamepads_.PumpSticks(pending_);
}

std::vector<InputEvent> EventQueue::Drain() {
    Pump();
    return ApplyCursorMoves(pending_, cursor_);
}
