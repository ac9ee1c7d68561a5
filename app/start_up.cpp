#include "app/start_up.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <memory>
#include <optional>

#include "app/command_line.h"
#include "app/frm_main.h"
#include "app/input_script.h"
#include "app/state_dump.h"
#include "render/d3drmm.h"
#include "render/dialog/error_box.h"
#include "render/dialog/run_driver_dialog.h"
#include "render/display/direct3d.h"
#include "render/display/direct_draw.h"
#include "render/dx.h"
#include "render/platform/display_available.h"
#include "render/platform/event_queue.h"
#include "render/platform/message_box.h"
#include "render/platform/pass_pacer.h"
#include "render/platform/program_folder.h"
#include "render/platform/real_clock.h"
#include "render/platform/steady_pace_clock.h"
#include "render/platform/stop_signals.h"
#include "render/platform/video_subsystem.h"
#include "render/platform/virtual_clock.h"
#include "render/platform/virtual_cursor.h"
#include "render/platform/window.h"
#include "render/platform_error.h"
#include "render/raster/device_guids.h"
#include "world/shared_random.h"

namespace {

// The virtual time of day of a headless run: from the seed, so that the run repeats; noon
// without one.
double StartTimeOfDay(const std::optional<std::uint64_t>& seed) {
    return seed ? double(*seed % 86400u) : 43200.0;
}

void PrintStatistics(const FrmMain& form) {
    const auto& times = form.Times();
    if (times.empty()) return;
    auto report = [&times](const char* name, double PassTimes::*field) {
        double sum = 0, worst = 0;
        for (const auto& t : times) {
            sum += t.*field;
            worst = std::max(worst, t.*field);
        }
        std::fprintf(stderr, "  %-8s mean %8.3f ms   max %8.3f ms\n", name, sum / double(times.size()), worst);
    };
    const double seconds = form.LoopSeconds();
    std::fprintf(stderr, "walker: %zu passes in %.3f s, %.1f passes/s\n", times.size(), seconds,
                 seconds > 0 ? double(times.size()) / seconds : 0.0);
    report("events", &PassTimes::events);
    report("world", &PassTimes::world);
    report("draw", &PassTimes::draw);
    report("render", &PassTimes::render);
    report("flip", &PassTimes::flip);
    report("wait", &PassTimes::wait);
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

// 0, or 128 + the signal number after SIGINT or SIGTERM.
int EndStatus() { return StopSignals::Received() != 0 ? StopSignals::ExitStatus() : 0; }

int Run(const CommandLine& options) {
    StopSignals::Install();  // before SDL starts, so that Ctrl+C and kill come to us
    if (!options.headless && !DisplayAvailable()) {
        throw PlatformError("walker needs a display (DISPLAY or WAYLAND_DISPLAY is not usable); run it with --headless "
                            "to play without one");
    }
    const VideoSubsystem video(options.headless ? VideoDriver::Dummy : VideoDriver::System);
    D3dRMm::ProgramFolder = ProgramFolder();

    std::shared_ptr<Clock> clock;
    if (options.headless) {
        clock = std::make_shared<VirtualClock>(options.stepMs, StartTimeOfDay(options.seed));
    } else {
        clock = std::make_shared<RealClock>();
    }
    // The generator holds the clock it reads, so it never reads one that has gone.
    SharedRandom::Instance().SetTimeOfDaySource([clock] { return clock->TimeOfDay(); });
    if (options.seed) SharedRandom::Instance().Seed(*options.seed);

    std::optional<InputScript> script;
    if (!options.script.empty()) script = InputScript::Load(options.script);

    // The driver and the device: chosen in the dialog, or the primary display and the
    // default device (or the one --device names).
    if (!options.noDialog && !ChooseDriver()) return EndStatus();
    if (options.device == "reference") D3dRMm::DeviceGuid = std::string(kReferenceDeviceGuid);
    if (options.device == "threaded") D3dRMm::DeviceGuid = std::string(kThreadedDeviceGuid);

    WindowMode mode = WindowMode::FullScreen;
    if (options.windowed) mode = WindowMode::Windowed;
    if (options.headless) mode = WindowMode::Headless;
    auto window = std::make_shared<Window>(mode);
    window->SetCaption("Form1");
    VirtualCursor cursor;
    EventQueue events(cursor);

    // The pace of a real run; a headless run's virtual clock never waits.
    SteadyPaceClock paceClock;
    std::optional<PassPacer> pacer;
    if (!options.headless) pacer.emplace(paceClock, options.fps);

    FrmMain form({window, clock.get(), &events, &cursor, script ? &*script : nullptr, options.passes,
                  pacer ? &*pacer : nullptr});
    form.Load();

    if (!options.screenshot.empty()) window->SaveScreenshot(options.screenshot);
    if (!options.dump.empty()) StateDump::Write(form, options.dump);
    if (options.stats) PrintStatistics(form);
    return EndStatus();
}

}  // namespace

int StartUp(int argc, char** argv) {
    bool headless = false;
    try {
        const auto options = CommandLine::Parse(argc, argv);
        if (!options) return 0;  // --help, --version
        headless = options->headless;
        return Run(*options);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "walker: %s\n", error.what());
        if (!headless && DisplayAvailable() && !ShowErrorBox("Walker", error.what())) MessageBox("Walker", error.what());
        return 1;
    }
}
