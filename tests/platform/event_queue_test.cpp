// The event queue: SDL key events become virtual-key codes in their order, injected events
// keep their place among the real ones, cursor events move the virtual cursor in order, and a
// quit request is reported apart.

#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "render/platform/event_queue.h"

namespace {

void PushKey(Uint32 type, SDL_Keycode keycode, SDL_Scancode scancode, Uint8 repeat = 0) {
    SDL_Event event{};
    event.type = type;
    event.key.type = type;
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.repeat = repeat;
    event.key.keysym.sym = keycode;
    event.key.keysym.scancode = scancode;
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

void PushMotion(int dx, int dy) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.type = SDL_MOUSEMOTION;
    event.motion.xrel = dx;
    event.motion.yrel = dy;
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

void PushQuit() {
    SDL_Event event{};
    event.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

void PushButton(Uint8 button, bool down, SDL_JoystickID pad = 7) {
    SDL_Event event{};
    event.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    event.cbutton.type = event.type;
    event.cbutton.which = pad;
    event.cbutton.button = button;
    event.cbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

void PushAxis(Uint8 axis, Sint16 value, SDL_JoystickID pad = 7) {
    SDL_Event event{};
    event.type = SDL_CONTROLLERAXISMOTION;
    event.caxis.type = event.type;
    event.caxis.which = pad;
    event.caxis.axis = axis;
    event.caxis.value = value;
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

void PushUnplugged(SDL_JoystickID pad) {
    SDL_Event event{};
    event.type = SDL_CONTROLLERDEVICEREMOVED;
    event.cdevice.type = event.type;
    event.cdevice.which = pad;
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

class EventQueueTest : public ::testing::Test {
protected:
    VirtualCursor cursor;
    EventQueue queue{cursor};
    void SetUp() override { SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT); }
};

TEST_F(EventQueueTest, KeyEventsArriveTranslatedInOrderWithRepeats) {
    PushKey(SDL_KEYDOWN, SDLK_UP, SDL_SCANCODE_UP);
    PushKey(SDL_KEYDOWN, SDLK_UP, SDL_SCANCODE_UP, 1);  // auto-repeat
    PushKey(SDL_KEYDOWN, 'u', SDL_SCANCODE_U);
    PushKey(SDL_KEYUP, SDLK_UP, SDL_SCANCODE_UP);
    PushKey(SDL_KEYDOWN, 0xDF, SDL_SCANCODE_MINUS);  // German layout
    const std::vector<InputEvent> expected{InputEvent::KeyDown(38), InputEvent::KeyDown(38), InputEvent::KeyDown(85),
                                           InputEvent::KeyUp(38), InputEvent::KeyDown(189)};
    EXPECT_EQ(queue.Drain(), expected);
    EXPECT_TRUE(queue.Drain().empty());  // drained means empty
    EXPECT_FALSE(queue.QuitRequested());
}

// Live keys are delivered as their action's code: walk bound to W, the arrow then has none; P
// gives the pause action. Injected events are codes already and stay as they are.
TEST_F(EventQueueTest, LiveKeysAreDeliveredByTheBindings) {
    KeyBindings bindings;
    bindings.Bind(38, {'W'});
    queue.SetBindings(bindings);
    PushKey(SDL_KEYDOWN, 'w', SDL_SCANCODE_W);
    PushKey(SDL_KEYDOWN, SDLK_UP, SDL_SCANCODE_UP);
    PushKey(SDL_KEYUP, 'w', SDL_SCANCODE_W);
    PushKey(SDL_KEYDOWN, 'p', SDL_SCANCODE_P);
    queue.Inject(InputEvent::KeyDown(87));
    const std::vector<InputEvent> expected{InputEvent::KeyDown(87), InputEvent::KeyDown(38),
                                           InputEvent::KeyDown(KeyBindings::kNoAction), InputEvent::KeyUp(38),
                                           InputEvent::KeyDown(19)};
    EXPECT_EQ(queue.Drain(), expected);
}

// A gamepad's controls are the keys of their actions, pressed once and released once: the d-pad
// and the left stick walk and turn (the stick past half way, let go below a third), A spawns,
// the right trigger lifts the camera, Start is Escape; a pad unplugged lets go of what it held.
TEST_F(EventQueueTest, GamepadControlsArriveAsTheKeysOfTheirActions) {
    PushButton(SDL_CONTROLLER_BUTTON_DPAD_UP, true);
    PushButton(SDL_CONTROLLER_BUTTON_DPAD_UP, true);  // no repeat: still held
    PushButton(SDL_CONTROLLER_BUTTON_DPAD_UP, false);
    PushButton(SDL_CONTROLLER_BUTTON_A, true);
    PushAxis(SDL_CONTROLLER_AXIS_LEFTX, -12000);  // a third of the way: nothing yet
    PushAxis(SDL_CONTROLLER_AXIS_LEFTX, -20000);  // past half way: turn left
    PushAxis(SDL_CONTROLLER_AXIS_LEFTX, -12000);  // between: still held
    PushAxis(SDL_CONTROLLER_AXIS_LEFTX, 20000);   // across to the right
    PushAxis(SDL_CONTROLLER_AXIS_LEFTY, -30000);  // up: walk
    PushAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 30000);
    PushButton(SDL_CONTROLLER_BUTTON_START, true);
    PushButton(SDL_CONTROLLER_BUTTON_A, true, 8);  // another pad
    PushUnplugged(7);
    using E = InputEvent;
    const std::vector<InputEvent> expected{
        E::KeyDown(38), E::KeyUp(38), E::KeyDown(85), E::KeyDown(37), E::KeyUp(37), E::KeyDown(39), E::KeyDown(38),
        E::KeyDown('R'), E::KeyDown(27), E::KeyDown(85),
        // pad 7 unplugged: A, Start, the right trigger, the stick's right and up, in the controls' order
        E::KeyUp(85), E::KeyUp(27), E::KeyUp('R'), E::KeyUp(38), E::KeyUp(39)};
    EXPECT_EQ(queue.Drain(), expected);
}

// The right stick moves the cursor as the mouse does, a little every pump while it is tilted.
TEST_F(EventQueueTest, TheRightStickMovesTheCursorEveryPump) {
    cursor.SetCursorPos(320, 240);
    PushAxis(SDL_CONTROLLER_AXIS_RIGHTX, 32767);
    PushAxis(SDL_CONTROLLER_AXIS_RIGHTY, 4000);  // inside the dead zone
    EXPECT_EQ(queue.Drain(), std::vector<InputEvent>{InputEvent::CursorTo(340, 240)});
    EXPECT_EQ(queue.Drain(), std::vector<InputEvent>{InputEvent::CursorTo(360, 240)});
    PushAxis(SDL_CONTROLLER_AXIS_RIGHTX, 0);
    PushAxis(SDL_CONTROLLER_AXIS_RIGHTY, -32767);
    EXPECT_EQ(queue.Drain(), std::vector<InputEvent>{InputEvent::CursorTo(360, 220)});
    PushAxis(SDL_CONTROLLER_AXIS_RIGHTY, 0);
    EXPECT_TRUE(queue.Drain().empty());
}

TEST_F(EventQueueTest, InjectedEventsKeepTheirPlaceAmongRealOnes) {
    PushKey(SDL_KEYDOWN, SDLK_LEFT, SDL_SCANCODE_LEFT);
    queue.Pump();  // the real press reached the queue first
    queue.Inject(InputEvent::KeyUp(37));
    queue.Inject(InputEvent::KeyDown(27));
    PushKey(SDL_KEYDOWN, SDLK_RIGHT, SDL_SCANCODE_RIGHT);  // reaches it at Drain, behind
    const std::vector<InputEvent> expected{InputEvent::KeyDown(37), InputEvent::KeyUp(37), InputEvent::KeyDown(27),
                                           InputEvent::KeyDown(39)};
    EXPECT_EQ(queue.Drain(), expected);
}

TEST_F(EventQueueTest, CursorEventsMoveTheCursorInOrderAndAreHandedOutWhereItEnded) {
    queue.Inject(InputEvent::CursorTo(100, 100));
    PushMotion(30, -20);  // real motion, pumped behind the placement
    queue.Pump();
    queue.Inject(InputEvent::CursorBy(1000, 0));  // clamped at the right edge
    queue.Inject(InputEvent::KeyDown(40));
    queue.Inject(InputEvent::CursorBy(-39, 500));  // from the edge, clamped at the bottom
    const std::vector<InputEvent> expected{InputEvent::CursorTo(100, 100), InputEvent::CursorTo(130, 80),
                                           InputEvent::CursorTo(639, 80), InputEvent::KeyDown(40),
                                           InputEvent::CursorTo(600, 479)};
    EXPECT_EQ(queue.Drain(), expected);
    EXPECT_EQ(cursor.GetCursorPos(), (CursorPoint{600, 479}));
}

TEST_F(EventQueueTest, APlacementAfterMotionWins) {
    PushMotion(50, 50);
    queue.Pump();
    queue.Inject(InputEvent::CursorTo(320, 240));
    queue.Drain();
    EXPECT_EQ(cursor.GetCursorPos(), (CursorPoint{320, 240}));
}

TEST_F(EventQueueTest, AQuitRequestIsReportedApartAndKeysStillCome) {
    PushKey(SDL_KEYDOWN, 'c', SDL_SCANCODE_C);
    PushQuit();
    PushKey(SDL_KEYUP, 'c', SDL_SCANCODE_C);
    EXPECT_EQ(queue.Drain(), (std::vector<InputEvent>{InputEvent::KeyDown(67), InputEvent::KeyUp(67)}));
    EXPECT_TRUE(queue.QuitRequested());
    queue.Drain();
    EXPECT_TRUE(queue.QuitRequested());  // it stays set
}

// A replay: the live keyboard and mouse never reach the game, injected events still do, and
// Escape asks the program to end as closing the window would.
TEST(EventQueueReplayTest, LiveInputIsLeftOutAndEscapeAsksToEnd) {
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    VirtualCursor cursor;
    EventQueue queue(cursor, LiveInput::QuitOnly);
    PushKey(SDL_KEYDOWN, SDLK_UP, SDL_SCANCODE_UP);
    PushMotion(40, 0);
    queue.Inject(InputEvent::KeyDown(85));
    PushKey(SDL_KEYUP, SDLK_UP, SDL_SCANCODE_UP);
    EXPECT_EQ(queue.Drain(), std::vector<InputEvent>{InputEvent::KeyDown(85)});
    EXPECT_EQ(cursor.GetCursorPos(), (CursorPoint{320, 240}));
    EXPECT_FALSE(queue.QuitRequested());
    PushKey(SDL_KEYDOWN, SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
    EXPECT_TRUE(queue.Drain().empty());
    EXPECT_TRUE(queue.QuitRequested());
}

}  // namespace
