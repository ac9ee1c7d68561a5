#pragma once
// RunDriverDialog: the start-up's one call into the driver dialog. It opens the GTK display,
// shows the dialog modally and returns what the user chose; the dialog's window is gone and
// its events are processed when it returns, so the game window can open next.

#include <optional>
#include <string>

#include "render/dialog/driver_choice.h"
#include "render/dialog/driver_dialog_model.h"

// Returns the GUIDs for OK, both empty when the window was closed by its frame; no choice when
// the program is to end: Cancel answered Yes, or SIGINT or SIGTERM once StopSignals are
// installed (StopSignals::Received says which). Throws PlatformError when no display can be
// opened, and passes on what the enumerations throw. When the X server goes away while the
// dialog is open, the program ends with a message that programName starts, and status 1.
std::optional<DriverChoice> RunDriverDialog(const std::string& programName, DriverDialogModel::ListDrivers listDrivers,
                                            DriverDialogModel::ListDevices listDevices);
