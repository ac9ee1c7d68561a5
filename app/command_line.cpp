#include "app/command_line.h"

#include <CLI/CLI.hpp>

#include <filesystem>

#include "app/version.h"
#include "render/platform_error.h"

std::optional<CommandLine> CommandLine::Parse(int argc, char** argv) {
    CommandLine options;
    CLI::App app{"Walker: a real-time 3D walking simulation.", "walker"};
    app.add_flag("--windowed", options.windowed, "a resizable window instead of full screen");
    app.add_flag("--no-dialog", options.noDialog, "skip the driver dialog: primary driver, default device");
    app.add_option("--device", options.device, "the 3D device, without the dialog")
        ->check(CLI::IsMember({"reference", "threaded"}));
    app.add_flag("--headless", options.headless, "no window (SDL's dummy video driver), no dialog, virtual clock");
    app.add_option("--passes", options.passes, "end after N passes, as if Escape were pressed in pass N")
        ->check(CLI::PositiveNumber);
    app.add_option("--step-ms", options.stepMs, "virtual clock step per pass in milliseconds (headless)")
        ->check(CLI::Range(1, 1000));
    app.add_option("--seed", options.seed, "fixed seed for the random generator and the virtual time of day");
    app.add_option("--script", options.script,
                   "scripted input: lines 'PASS down VK', 'PASS up VK', 'PASS cursor X Y'; a recording made with "
                   "--record replays");
    app.add_option("--screenshot", options.screenshot, "write the last presented frame as PNG at the end");
    app.add_option("--dump", options.dump, "write the world state as JSON at the end");
    app.add_option("--record", options.record,
                   "write everything the run reads from outside (clock, time of day, input) to FILE, "
                   "as a script that --script replays")
        ->check(CLI::Validator(
            [](const std::string& path) -> std::string {
                if (path.empty()) return "the file name is empty";
                if (std::filesystem::is_directory(path)) return "'" + path + "' is a folder, not a file";
                return "";
            },
            ""))
        ->type_name("FILE");
    app.add_flag("--stats", options.stats, "print per-pass timings at the end");
    app.add_option("--fps", options.fps,
                   "at most N passes per second (default 60; 0 = as fast as the display allows; headless runs never wait)")
        ->check(CLI::Range(0, 1000));
    app.set_version_flag("--version", VersionText(), "print the version and exit");
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::printf("%s", app.help().c_str());
        return std::nullopt;
    } catch (const CLI::CallForVersion&) {
        std::printf("%s\n", VersionText().c_str());
        return std::nullopt;
    } catch (const CLI::ParseError& error) {
        throw PlatformError(std::string("command line: ") + error.what() + " (see walker --help)");
    }
    if (options.headless) options.noDialog = true;
    if (!options.device.empty()) options.noDialog = true;
    return options;
}
