// DisplayAvailable in the browser: the page is the display, there as long as the program runs.

#include "render/platform/display_available.h"

bool DisplayAvailable() { return true; }
