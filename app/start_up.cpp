#include "app/start_up.h"

#include <cstdio>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/command_line.h"
#include "app/frm_main.h"
#include "app/input_script.h"
#include "app/record_replay.h"
#include "app/state_dump.h"
#include "render/game_platform.h"
#include "render/platform/clock.h"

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

// The end of a run: the screenshot, the dump (taken at the loop's end) and the statistics the
// options ask for, each written even when another could not be. Returns what failed, one
// message each.
std::vector<std::string> WriteResults(const CommandLine& options, const Window& window, const FrmMain& form,
                                      const std::optional<nlohmann::json>& dump) {
    std::vector<std::string> failures;
    const auto attempt = [&failures](const auto& write) {
        try {
            write();
        } catch (const std::exception& error) {
            failures.emplace_back(error.what());
        }
    };
    if (!options.screenshot.empty()) attempt([&] { window.SaveScreenshot(options.screenshot); });
    if (dump) attempt([&] { StateDump::Write(*dump, options.dump); });
    if (options.stats) PrintStatistics(form);
    return failures;
}

WindowMode WindowModeOf(const CommandLine& options) {
    if (options.headless) return WindowMode::Headless;
    return options.windowed ? WindowMode::Windowed : WindowMode::FullScreen;
}

// Runs the game; returns the failures of its last writes (an error before throws).
std::vector<std::string> Run(const CommandLine& options) {
    GamePlatform platform(options.headless);

    std::optional<InputScript> script;
    if (!options.script.empty()) script = InputScript::Load(options.script);
    // The clock, the seed and the last pass; a recorded script replays, --record records.
    RecordReplay session(options, script ? &*script : nullptr, platform.ProgramFolder());
    const std::shared_ptr<Clock> clock = session.RunClock();

    if (!platform.ChooseDevice(!options.noDialog, options.device)) return {};  // the game does not start
    platform.OpenWindow(WindowModeOf(options), session.Live(), options.fps);

    // The generator holds the clock it reads, so it never reads one that has gone.
    Game::Settings settings{platform.ProgramFolder(), platform.DriverGuid(), platform.DeviceGuid(),
                            [clock] { return clock->TimeOfDay(); }, session.Seed()};
    FrmMain form({platform.GetWindow(), clock.get(), &session.Events(platform.Events()), &platform.Cursor(),
                  script ? &*script : nullptr, session.PassLimit(), platform.Pacer()},
                 std::move(settings));
    std::optional<nlohmann::json> dump;  // the state at the loop's end, before the scene goes
    form.Load([&] {
        if (!options.dump.empty()) dump = StateDump::Build(form);
    });
    session.Finish();
    return WriteResults(options, *platform.GetWindow(), form, dump);
}

// Errors on stderr, one line each, and together in one box where there is a display to show it.
void Report(const std::vector<std::string>& messages, bool headless) {
    std::string all;
    for (const std::string& message : messages) {
        std::fprintf(stderr, "walker: %s\n", message.c_str());
        if (!all.empty()) all += '\n';
        all += message;
    }
    if (!headless) GamePlatform::ShowError("Walker", all);
}

}  // namespace

int StartUp(int argc, char** argv) {
    bool headless = false;
    try {
        const auto options = CommandLine::Parse(argc, argv);
        if (!options) return 0;  // --help, --version
        headless = options->headless;
        const std::vector<std::string> failures = Run(*options);
        if (failures.empty()) return GamePlatform::EndStatus();
        Report(failures, headless);
        return 1;
    } catch (const std::exception& error) {
        Report({error.what()}, headless);
        return 1;
    }
}
