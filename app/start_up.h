#pragma once
// StartUp: the program's entry point. It reads the command line, sets up the platform (the
// window mode, the clock, the random generator's seed, the scripted input), shows the driver
// dialog unless told not to, then shows the main window and runs its load handler, which is
// the whole game. At the end it writes what the options asked for (screenshot, dump, timing
// statistics). Any error stops the program with a message (a box where a display is
// available, and on stderr) and exit status 1.

// Returns the process exit status.
int StartUp(int argc, char** argv);
