#pragma once
// Ending on a lost display. When the X server that shows the game goes away (it was stopped, or
// the session ended), Xlib cannot go on and ends the process from inside whatever call noticed.
// With this in place that end is the program's own: its message, naming the display, on stderr
// and exit status 1, instead of Xlib's "XIO: fatal IO error" alone. It works through the Xlib
// that SDL's X11 driver uses; on another video driver it does nothing.

#include <string>

// Installs the ending for the current SDL video driver; programName starts the message.
// Call once video is up.
void EndOnDisplayLoss(const std::string& programName);
