#pragma once
// DisplayAvailable: whether the program can show anything on a screen, asked before showing
// the driver dialog or an error box.

// True when DISPLAY or WAYLAND_DISPLAY is set and SDL video starts on a driver that shows
// windows (not the dummy or offscreen driver). Never throws.
bool DisplayAvailable();
