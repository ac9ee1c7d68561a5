/*
 * Brings the platform up in a fixed order: signals, display check, video subsystem, data folder,
 * then the driver choice, then the window with its input and pace. ChooseDevice leaves its result
 * in two GUID strings that the caller reads back. OpenWindow fills the remaining pointers, and
 * Cursor and Events dereference them, so neither may be called before it.
 */
#include "render/game_platform.h"

#include <optional>

#include "render/dialog/error_box.h"
#include "render/dialog/run_driver_dialog.h"
#include "render/display/direct3d.h"
#include "render/display/direct_draw.h"
#include "render/dx.h"
#include "render/platform/display_available.h"
#include "render/platform/display_loss.h"
#include "render/platform/message_box.h"
#include "render/platform/pass_pacer.h"
#include "render/platform/program_folder.h"
#include "render/platform/steady_pace_clock.h"
#include "render/platform/stop_signals.h"
#include "render/platform/video_subsystem.h"
#include "render/platform/virtual_cursor.h"
#include "render/platform_error.h"
#include "render/raster/device_guids.h"

GamePlatform::GamePlatform(bool headless) {
    StopSignals::Install();
    // Tested before the video subsystem starts, so that the user gets this message with its
    // --headless hint.
    if (!headless && !DisplayAvailable()) {
        throw PlatformError(
            "walker needs a display (DISPLAY or WAYLAND_DISPLAY is not usable); run it with --headless "
            "to play without one");
    }
    video_ = std::make_unique<VideoSubsystem>(headless ? VideoDriver::Dummy : VideoDriver::System);
    programFolder_ = ::ProgramFolder();
}

GamePlatform::~GamePlatform() = default;

bool GamePlatform::ChooseDevice(bool showDialog, const std::string& deviceName) {
    if (showDialog) {
        const std::optional<DriverChoice> choice = RunDriverDialog(
            "walker", [] { return Dx().GetDDEnum(); },
            [](const std::string& guid) { return Dx().DirectDraw4Create(guid)->GetDirect3D()->GetDevicesEnum(); });
        // On this way out both GUIDs keep their earlier values and deviceName is not looked at.
        if (!choice) return false;
        driverGuid_ = choice->driverGuid;
        deviceGuid_ = choice->deviceGuid;
    }
    // Comes after the dialog, so a named device overrides the one picked there; a different name,
    // or none, changes nothing.
    if (deviceName == "reference") deviceGuid_ = std::string(kReferenceDeviceGuid);
    if (deviceName == "threaded") deviceGuid_ = std::string(kThreadedDeviceGuid);
    return true;
}

void GamePlatform::OpenWindow(WindowMode mode, LiveInput live, int passesPerSecond, const std::string& present,
                              const std::string& filter) {
    if (window_) throw PlatformError("GamePlatform: the window is open already");
    // After the dialog, whose toolkit put in an ending of its own.
    EndOnDisplayLoss("walker");
    // Both names are resolved before the window is made, so a wrong one leaves window_ null.
    const auto way = PresentWayNamed(present);
    const auto scaling = PresentFilterNamed(filter);
    if (!way) throw PlatformError("GamePlatform: no way of presenting is named '" + present + "'");
    if (!scaling) throw PlatformError("GamePlatform: no filter is named '" + filter + "'");
    window_ = std::make_shared<Window>(mode, 0, *way, *scaling);
    window_->SetCaption("Form1");
    cursor_ = std::make_unique<VirtualCursor>();
    // The queue is built from the cursor, which must therefore exist first.
    events_ = std::make_unique<EventQueue>(*cursor_, live);
    // The pace of a real run; a headless run's virtual clock never waits.
    paceClock_ = std::make_unique<SteadyPaceClock>();
    if (mode != WindowMode::Headless) pacer_ = std::make_unique<PassPacer>(*paceClock_, passesPerSecond);
}

int GamePlatform::EndStatus() { return StopSignals::Received() != 0 ? StopSignals::ExitStatus() : 0; }

void GamePlatform::ShowError(const std::string& title, const std::string& text) {
    // Without a display neither box is tried; the second is shown only when the first returns
    // false.
    if (DisplayAvailable() && !ShowErrorBox(title, text)) MessageBox(title, text);
}
