#include "render/dialog/run_driver_dialog.h"

#include <glib-unix.h>
#include <gtk/gtk.h>

#include <cassert>
#include <cstdlib>
#include <utility>

#include "render/dialog/driver_dialog_view.h"
#include "render/platform/stop_signals.h"
#include "render/platform_error.h"

namespace {

// Ctrl+C or `kill` while the dialog (or its question box) is open ends the program at once:
// nothing has been chosen or started yet.
gboolean OnStopSignal(gint, GIOCondition, gpointer) { std::exit(StopSignals::ExitStatus()); }

}  // namespace

DriverChoice RunDriverDialog(DriverDialogModel::ListDrivers listDrivers, DriverDialogModel::ListDevices listDevices) {
    if (!gtk_init_check(nullptr, nullptr)) {
        throw PlatformError(
            "gtk_init_check failed: the driver dialog needs a display (or run with --headless or --no-dialog)");
    }

    DriverDialogView* view = nullptr;  // the question box sits above the dialog's window
    DriverDialogModel model(
        std::move(listDrivers), std::move(listDevices),
        [&view](std::string_view text, std::string_view title) {
            assert(view != nullptr);
            return view->AskYesNo(text, title);
        },
        [] { std::exit(0); });
    model.Load();

    const guint signalWatch =
        StopSignals::WakeFd() >= 0 ? g_unix_fd_add(StopSignals::WakeFd(), G_IO_IN, OnStopSignal, nullptr) : 0;
    DriverDialogView dialog(model);
    view = &dialog;
    dialog.Run();
    if (signalWatch != 0) g_source_remove(signalWatch);
    return model.Choice();
}
