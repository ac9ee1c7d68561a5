#pragma once
// InputEvent: one entry of the event queue. Key events carry a virtual-key code (virtual_key.h);
// cursor events carry display coordinates (640 x 480, origin top-left): CursorTo places the
// virtual cursor, CursorBy moves it by relative mouse motion. Plain data; the game sees only
// the key events.

struct InputEvent {
    enum class Kind { KeyDown, KeyUp, CursorTo, CursorBy };

    Kind kind = Kind::KeyDown;
    int key = 0;  // KeyDown, KeyUp: the virtual-key code
    int x = 0;    // CursorTo: the place; CursorBy: the motion
    int y = 0;

    static InputEvent KeyDown(int key) { return {Kind::KeyDown, key, 0, 0}; }
    static InputEvent KeyUp(int key) { return {Kind::KeyUp, key, 0, 0}; }
    static InputEvent CursorTo(int x, int y) { return {Kind::CursorTo, 0, x, y}; }
    static InputEvent CursorBy(int dx, int dy) { return {Kind::CursorBy, 0, dx, dy}; }

    bool operator==(const InputEvent&) const = default;
};
