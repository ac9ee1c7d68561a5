#pragma once
// ShellOverlay: what the keys around the game show over the scene, drawn after it so that
// nothing hides it: the word "paused" in a small black box, and the help, a black panel that
// lists every action with the keys in force and what it does, and the mouse. It owns nothing
// but its layout; places are display pixels of the 640 x 480 back buffer.

class KeyBindings;
class Surface;

class ShellOverlay {
public:
    static void DrawPaused(Surface& surface);
    static void DrawHelp(Surface& surface, const KeyBindings& bindings);
};
