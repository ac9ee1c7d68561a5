#pragma once
// Ending on a lost display. When the X server that shows the game goes away (it was stopped, or
// the session ended), Xlib cannot go on and ends the process from inside whatever call noticed.
// With this in place that end is the program's own: its message, naming the display, on stderr
// and exit status 1, instead of Xlib's "XIO: fatal IO error" or a toolkit's own ending. Xlib
// has one such ending for the whole process, so whoever opens an X display last (SDL's X11
// driver, GTK) puts it in again afterwards.

#include <string>

// Installs the ending for the current SDL video driver; programName starts the message.
// Call once video is up. On a driver other than x11 it does nothing.
void EndOnDisplayLoss(const std::string& programName);

// Installs the ending in the process's Xlib, naming displayName (":0" and so on, or the
// DISPLAY variable when empty) in the message. Does nothing when Xlib is not loaded.
void EndOnXDisplayLoss(const std::string& programName, const std::string& displayName);
