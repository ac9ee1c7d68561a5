#pragma once
// StopSignals: SIGINT (Ctrl+C in a terminal) and SIGTERM (`kill`) as a request to end the
// program, as Escape would. The handlers only note the signal and write one byte into a pipe:
// the main loop asks Received() once a pass, a GUI loop watches WakeFd(). The first signal is
// handled so; a second one of the same kind ends the process at once, as without a handler.
// The state is the process's own (signals are), so the class has static members only.

class StopSignals {
public:
    // Installs the handlers (again: nothing more happens) and keeps SDL from installing its own.
    // Throws PlatformError naming the call when the pipe or a handler cannot be set up.
    static void Install();
    // The signal that asked the program to end (SIGINT or SIGTERM), 0 while none has.
    static int Received();
    // The exit status for it: 128 + the signal number (130 for SIGINT, 143 for SIGTERM).
    static int ExitStatus();
    // A descriptor that becomes readable when a signal arrives; -1 before Install.
    static int WakeFd();
};
