#include "app/start_up.h"

#include <cstdio>
#include <exception>
#include <filesystem>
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
#include "app/settings_file.h"
#include "app/state_dump.h"
#include "render/game_platform.h"
#include "render/platform/clock.h"
#include "render/platform/key_bindings.h"
#include "render/platform_error.h"

namespace {

void PrintStatistics(const FrmMain& form, const Window& window) {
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
    std::fprintf(stderr, "  frames drawn %lld; presented through %s\n", static_cast<long long>(form.FramesDrawn()),
                 window.PresentDriver().c_str());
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
    if (options.stats) PrintStatistics(form, window);
    return failures;
}

WindowMode WindowModeOf(const CommandLine& options) {
    if (options.headless) return WindowMode::Headless;
    return options.windowed ? WindowMode::Windowed : WindowMode::FullScreen;
}

// Runs the game; returns the failures of its last writes (an error before throws).
std::vector<std::string> Run(const CommandLine& options, const PlayerControls& controls) {
    GamePlatform platform(options.headless);

    std::optional<InputScript> script;
    if (!options.script.empty()) script = InputScript::Load(options.script);
    // The clock, the seed and the last pass; a recorded script replays, --record records.
    RecordReplay session(options, script ? &*script : nullptr, platform.ProgramFolder());
    const std::shared_ptr<Clock> clock = session.RunClock();

    if (!platform.ChooseDevice(!options.noDialog, options.device)) return {};  // the game does not start
    platform.OpenWindow(WindowModeOf(options), session.Live(), options.fps, options.present, options.filter);
    platform.Events().SetBindings(controls.keys);
    platform.Events().SetGamepadMap(controls.pad);

    // The generator holds the clock it reads, so it never reads one that has gone.
    const int scale = options.scale != 0 ? options.scale : platform.GetWindow()->FittingScale();
    Game::Settings settings{{platform.ProgramFolder(), platform.DriverGuid(), platform.DeviceGuid(), scale},
                            [clock] { return clock->TimeOfDay(); },
                            session.Seed(),
                            options.crowdLimit.value_or(Game::kCrowdLimit),
                            options.worldThreads};
    FrmMain form({platform.GetWindow(), clock.get(), &session.Events(platform.Events()), &platform.Cursor(),
                  script ? &*script : nullptr, session.PassLimit(), platform.Pacer(), &platform.Events().Bindings(),
                  options.statsFrom},
                 std::move(settings));
    std::optional<nlohmann::json> dump;  // the state at the loop's end, before the scene goes
    form.Load([&] {
        if (!options.dump.empty()) dump = StateDump::Build(form);
    });
    if (form.StoppedWithinPass()) {
        session.StoppedWithinPass(form.Passes());
    } else {
        session.Finish();
    }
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
        // The settings file first (the command line names it, or says to read none), then the
        // command line over what it says.
        const auto given = CommandLine::Parse(argc, argv);
        if (!given) return 0;  // --help, --version
        headless = given->headless;
        const std::optional<std::filesystem::path> settingsPath =
            given->config.empty() ? SettingsFile::DefaultPath() : std::optional<std::filesystem::path>(given->config);
        CommandLine settings;
        PlayerControls controls;
        if (!given->noConfig && settingsPath)
            SettingsFile::Read(*settingsPath, given->config.empty(), settings, controls);
        const auto options = CommandLine::Parse(argc, argv, settings);
        if (options->writeConfig) {
            if (!settingsPath)
                throw PlatformError("--write-config: neither XDG_CONFIG_HOME nor HOME says where the settings go");
            SettingsFile::Write(*settingsPath, options->overwrite, *options, controls);
            std::printf("%s\n", settingsPath->c_str());
            return 0;
        }
        const std::vector<std::string> failures = Run(*options, controls);
        if (failures.empty()) return GamePlatform::EndStatus();
        Report(failures, headless);
        return 1;
    } catch (const std::exception& error) {
        Report({error.what()}, headless);
        return 1;
    }
}
