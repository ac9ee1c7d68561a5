// StopSignals in the browser: a page gets no SIGINT or SIGTERM (closing the tab ends the
// program with it), so none is ever received.

#include "render/platform/stop_signals.h"

void StopSignals::Install() {}

int StopSignals::Received() { return 0; }

int StopSignals::ExitStatus() { return 0; }

int StopSignals::WakeFd() { return -1; }
