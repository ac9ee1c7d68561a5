#pragma once
// SendCloseRequest: asks a window to close the way a window manager does when the user clicks
// the close button of its frame (a WM_DELETE_WINDOW message). libX11 is loaded at run time:
// nothing in the build links against X directly.

#include <string>

// display is ":87" and so on, window the X window id. Returns an empty string on success,
// otherwise what failed.
std::string SendCloseRequest(const std::string& display, unsigned long window);
