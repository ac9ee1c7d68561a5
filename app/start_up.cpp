#include "app/start_up.h"

#include <cstdio>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/frm_main.h"
#include "app/input_script.h"
#include "app/record_replay.h"
#include "app/state_dump.h"
#include "render/d3drmm.h"
#include "render/dialog/error_box.h"
#include "render/dialog/run_driver_dialog.h"
#include "render/display/direct3d.h"
#include "render/display/direct_draw.h"
#include "render/dx.h"
#include "render/platform/clock.h"
#include "render/platform/display_available.h"
#include "render/platform/display_loss.h"
#include "render/platform/event_queue.h"
#include "render/platform/message_box.h"
#include "render/platform/pass_pacer.h"
#include "render/platform/program_folder.h"
#include "render/platform/steady_pace_clock.h"
#include "render/platform/stop_signals.h"
#include "render/platform/video_subsystem.h"
#include "render/platform/virtual_cursor.h"
#include "render/platform/window.h"
#include "render/platform_error.h"
#include "render/raster/device_guids.h"
#include "world/shared_random.h"

namespace {

void PrintStatistics(const FrmMain& form) {
    const PassStatistics& times = form.Times();
    if (times.Passes() == 0) return;
    auto report = [](const char* name, const RunningStatistics& phase) {
        std::fprintf(stderr, "  %-8s mean %8.3f ms   median %8.3f ms   99%% %8.3f ms   max %8.3f ms\n", name,
                     phase.Mean(), phase.Percentile(0.5), phase.Percentile(0.99), phase.Max());
    };
    const double seconds = form.LoopSeconds();
    const auto passes = static_cast<unsigned long long>(times.Passes());
    std::fprintf(stderr, "walker: %llu passes in %.3f s, %.1f passes/s\n", passes, seconds,
                 seconds > 0 ? double(passes) / seconds : 0.0);
    report("events", times.events);
    report("world", times.world);
    report("draw", times.draw);
    report("render", times.render);
    report("flip", times.flip);
    report("wait", times.wait);
}

// The driver dialog: its choice feeds the display initialisation. False when the program is
// to end instead (Cancel answered Yes, or a stop signal).
bool ChooseDriver() {
    const std::optional<DriverChoice> choice = RunDriverDialog(
        [] { return Dx::Instance().GetDDEnum(); },
        [](const std::string& guid) { return Dx::Instance().DirectDraw4Create(guid)->GetDirect3D()->GetDevicesEnum(); });
    if (!choice) return false;
    D3dRMm::DriverGuid = choice->driverGuid;
    D3dRMm::DeviceGuid = choice->deviceGuid;
    return true;
}

// The end of a run: the screenshot, the dump and the statistics the options ask for, each
// written even when another could not be. Returns what failed, one message each.
std::vector<std::string> WriteResults(const CommandLine& options, const Window& window, FrmMain& form) {
    std::vector<std::string> failures;
    const auto attempt = [&failures](const auto& write) {
        try {
            write();
        } catch (const std::exception& error) {
            failures.emplace_back(error.what());
        }
    };
    if (!options.screenshot.empty()) attempt([&] { window.SaveScreenshot(options.screenshot); });
    if (!options.dump.empty()) attempt([&] { StateDump::Write(form, options.dump); });
    if (options.stats) PrintStatistics(form);
    return failures;
}

// 0, or 128 + the signal number after SIGINT or SIGTERM.
int EndStatus() { return StopSignals::Received() != 0 ? StopSignals::ExitStatus() : 0; }

// Runs the game; returns the failures of its last writes (an error before throws).
std::vector<std::string> Run(const CommandLine& options) {
    StopSignals::Install();  // before SDL starts, so that Ctrl+C and kill come to us
    if (!options.headless && !DisplayAvailable()) {
        throw PlatformError("walker needs a display (DISPLAY or WAYLAND_DISPLAY is not usable); run it with --headless "
                            "to play without one");
    }
    const VideoSubsystem video(options.headless ? VideoDriver::Dummy : VideoDriver::System);
    D3dRMm::ProgramFolder = ProgramFolder();

    std::optional<InputScript> script;
    if (!options.script.empty()) script = InputScript::Load(options.script);
    // The clock, the seed and the last pass; a recorded script replays, --record records.
    RecordReplay session(options, script ? &*script : nullptr, D3dRMm::ProgramFolder);
    const std::shared_ptr<Clock> clock = session.RunClock();
    // The generator holds the clock it reads, so it never reads one that has gone.
    SharedRandom::Instance().SetTimeOfDaySource([clock] { return clock->TimeOfDay(); });
    if (session.Seed()) SharedRandom::Instance().Seed(*session.Seed());

    // The driver and the device: chosen in the dialog, or the primary display and the
    // default device (or the one --device names).
    if (!options.noDialog && !ChooseDriver()) return {};  // the game does not start: nothing to write
    if (options.device == "reference") D3dRMm::DeviceGuid = std::string(kReferenceDeviceGuid);
    if (options.device == "threaded") D3dRMm::DeviceGuid = std::string(kThreadedDeviceGuid);

    WindowMode mode = WindowMode::FullScreen;
    if (options.windowed) mode = WindowMode::Windowed;
    if (options.headless) mode = WindowMode::Headless;
    // After the dialog: GTK puts in its own ending when it opens the display.
    EndOnDisplayLoss("walker");
    auto window = std::make_shared<Window>(mode);
    window->SetCaption("Form1");
    VirtualCursor cursor;
    EventQueue events(cursor, session.Live());

    // The pace of a real run; a headless run's virtual clock never waits.
    SteadyPaceClock paceClock;
    std::optional<PassPacer> pacer;
    if (!options.headless) pacer.emplace(paceClock, options.fps);

    FrmMain form({window, clock.get(), &session.Events(events), &cursor, script ? &*script : nullptr,
                  session.PassLimit(), pacer ? &*pacer : nullptr});
    form.Load();
    session.Finish();

    return WriteResults(options, *window, form);
}

// Errors on stderr, one line each, and together in one box where there is a display to show it.
void Report(const std::vector<std::string>& messages, bool headless) {
    std::string all;
    for (const std::string& message : messages) {
        std::fprintf(stderr, "walker: %s\n", message.c_str());
        if (!all.empty()) all += '\n';
        all += message;
    }
    if (!headless && DisplayAvailable() && !ShowErrorBox("Walker", all)) MessageBox("Walker", all);
}

}  // namespace

int StartUp(int argc, char** argv) {
    bool headless = false;
    try {
        const auto options = CommandLine::Parse(argc, argv);
        if (!options) return 0;  // --help, --version
        headless = options->headless;
        const std::vector<std::string> failures = Run(*options);
        if (failures.empty()) return EndStatus();
        Report(failures, headless);
        return 1;
    } catch (const std::exception& error) {
        Report({error.what()}, headless);
        return 1;
    }
}
