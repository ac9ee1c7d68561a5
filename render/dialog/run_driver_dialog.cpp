#include "render/dialog/run_driver_dialog.h"

#include <gtk/gtk.h>

#include <cassert>
#include <cstdlib>
#include <utility>

#include "render/dialog/driver_dialog_view.h"
#include "render/platform_error.h"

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

    DriverDialogView dialog(model);
    view = &dialog;
    dialog.Run();
    return model.Choice();
}
