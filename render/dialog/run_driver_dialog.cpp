#include "render/dialog/run_driver_dialog.h"

#include <gdk/gdkx.h>
#include <glib-unix.h>
#include <gtk/gtk.h>

#include <cassert>
#include <utility>

#include "render/dialog/driver_dialog_view.h"
#include "render/platform/display_loss.h"
#include "render/platform/stop_signals.h"
#include "render/platform_error.h"

namespace {

// What the stop-signal watch needs: the dialog to end, and whether it has ended it.
struct SignalWatch {
    DriverDialogView* view = nullptr;
    bool stopped = false;
};

// Ctrl+C or `kill` while the dialog (or its question box) is open ends the dialog at once, and
// with it the program: nothing has been chosen or started yet.
gboolean OnStopSignal(gint, GIOCondition, gpointer data) {
    auto* watch = static_cast<SignalWatch*>(data);
    watch->stopped = true;
    watch->view->Stop();
    return G_SOURCE_REMOVE;
}

}  // namespace

std::optional<DriverChoice> RunDriverDialog(const std::string& programName, DriverDialogModel::ListDrivers listDrivers,
                                            DriverDialogModel::ListDevices listDevices) {
    if (!gtk_init_check(nullptr, nullptr)) {
        throw PlatformError(
            "gtk_init_check failed: the driver dialog needs a display (or run with --headless or --no-dialog)");
    }
    // Opening the display put in GDK's own ending for a lost X server; ours replaces it, so that
    // the dialog ends as the game window does.
    GdkDisplay* display = gdk_display_get_default();
    if (GDK_IS_X11_DISPLAY(display)) EndOnXDisplayLoss(programName, gdk_display_get_name(display));

    DriverDialogView* view = nullptr;  // the question box sits above the dialog's window
    bool endProgram = false;
    DriverDialogModel model(
        std::move(listDrivers), std::move(listDevices),
        [&view](std::string_view text, std::string_view title) {
            assert(view != nullptr);
            return view->AskYesNo(text, title);
        },
        [&endProgram] { endProgram = true; });  // the dialog closes; the start-up ends normally
    model.Load();

    DriverDialogView dialog(model);
    view = &dialog;
    SignalWatch watch{&dialog};
    const guint signalWatch =
        StopSignals::WakeFd() >= 0 ? g_unix_fd_add(StopSignals::WakeFd(), G_IO_IN, OnStopSignal, &watch) : 0;
    dialog.Run();
    if (signalWatch != 0 && !watch.stopped) g_source_remove(signalWatch);
    if (endProgram || watch.stopped) return std::nullopt;
    return model.Choice();
}
