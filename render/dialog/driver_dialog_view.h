#pragma once
// DriverDialogView: the GTK window of the driver dialog, 312 x 213 pixels, with the controls
// cmbVideo, txtDriver, lstDevice, cmdCancel and cmdOK (each widget named after its control).
// It owns the window and nothing else: every user action is forwarded to the model, then the
// window is redrawn from the model; Escape anywhere in the window is the cancel button. The
// GTK types stay in the .cpp.

#include <memory>
#include <string_view>

#include "render/dialog/driver_dialog_model.h"

class DriverDialogView {
public:
    // Builds the window from the model's current state; GTK must be initialised. The model
    // must outlive the view.
    explicit DriverDialogView(DriverDialogModel& model);
    DriverDialogView(const DriverDialogView&) = delete;
    DriverDialogView& operator=(const DriverDialogView&) = delete;
    // Destroys the window (if still there) and lets GTK process what that leaves pending.
    ~DriverDialogView();

    // Shows the window modally and returns once the model is closed; then the window is gone
    // and no GTK event is pending. An exception thrown by the model while handling a user
    // action ends the dialog and is rethrown here.
    void Run();
    // Asks a yes/no question in a message box above the window, wide enough for a title bar to
    // show its whole title; closing the box (or Escape) answers No.
    Answer AskYesNo(std::string_view text, std::string_view title);
    // Ends the dialog as if its window had been closed by its frame, answering an open
    // question No: Run returns. For a stop signal that arrives while the dialog is shown.
    void Stop();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
