#include "app/command_line.h"

#include <limits>

#include <CLI/CLI.hpp>

#include <filesystem>

#include "app/option_values.h"
#include "app/version.h"
#include "render/platform_error.h"
#include "render/printable_text.h"

std::optional<CommandLine> CommandLine::Parse(int argc, char** argv) { return Parse(argc, argv, CommandLine()); }

std::optional<CommandLine> CommandLine::Parse(int argc, char** argv, const CommandLine& base) {
    CommandLine options = base;
    CLI::App app{"Walker: a real-time 3D walking simulation.", "walker"};
    app.add_flag("--windowed,!--full-screen", options.windowed,
                 "a resizable window instead of full screen (--full-screen: full screen, whatever the settings say)");
    app.add_flag("--no-dialog", options.noDialog, "skip the driver dialog: primary driver, default device");
    app.add_option("--device", options.device, "the 3D device, without the dialog")
        ->check(CLI::IsMember({"reference", "threaded"}));
    app.add_flag("--headless", options.headless, "no window (SDL's dummy video driver), no dialog, virtual clock");
    AddWholeNumberOption<std::int64_t>(app, "--passes", options.passes, 1, std::numeric_limits<std::int32_t>::max(),
                                       "end after N passes, as if Escape were pressed in pass N");
    AddWholeNumberOption<int>(app, "--step-ms", options.stepMs, 1, 1000,
                              "virtual clock step per pass in milliseconds (headless)");
    AddWholeNumberOption<std::uint64_t>(app, "--seed", options.seed, 0, std::numeric_limits<std::uint64_t>::max(),
                                        "fixed seed for the random generator and the virtual time of day");
    AddFileOption(app, "--script", options.script,
                  "scripted input: lines 'PASS down VK', 'PASS up VK', 'PASS cursor X Y'; a recording made with "
                  "--record replays");
    AddFileOption(app, "--screenshot", options.screenshot, "write the last presented frame as PNG at the end");
    AddFileOption(app, "--dump", options.dump, "write the world state as JSON at the end");
    AddFileOption(app, "--record", options.record,
                  "write everything the run reads from outside (clock, time of day, input) to FILE, "
                  "as a script that --script replays")
        ->check(CLI::Validator(
            [](const std::string& path) -> std::string {
                if (std::filesystem::is_directory(path)) return "'" + PrintableText(path, 200) + "' is a folder, not a file";
                return "";
            },
            ""));
    app.add_flag("--stats", options.stats, "print per-pass timings at the end");
    AddWholeNumberOption<int>(app, "--fps", options.fps, 0, 1000,
                              "at most N passes per second (default 60; 0 = as fast as the display allows; headless "
                              "runs never wait)");
    app.add_option(
           "--scale",
           [&options](const CLI::results_t& values) {
               if (values.back() == "auto") {
                   options.scale = 0;
                   return true;
               }
               try {
                   options.scale = ParseWholeNumber<int>("--scale", values.back(), 1, 4);
               } catch (const CLI::ValidationError&) {
                   throw CLI::ValidationError("--scale must be auto or a whole number from 1 to 4 (not '" +
                                              PrintableText(values.back(), 40) + "')");
               }
               return true;
           },
           "render the picture at N times 640 x 480 (1 to 4), or auto: the largest that fits the window or screen")
        ->type_name("N|auto")
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    app.add_option("--present", options.present,
                   "how frames reach the screen: auto (GL, or the window surface where GL has no GPU), gl, gles, "
                   "software (SDL's renderer) or surface (the window's own surface)")
        ->check(CLI::IsMember({"auto", "gl", "gles", "software", "surface"}));
    app.add_option("--filter", options.filter,
                   "how the picture is scaled to the window: auto (nearest at a whole multiple, else linear), nearest "
                   "or linear")
        ->check(CLI::IsMember({"auto", "nearest", "linear"}));
    AddFileOption(app, "--config", options.config,
                  "read the settings from FILE instead of $XDG_CONFIG_HOME/walker/walker.conf (else "
                  "~/.config/walker/walker.conf)");
    app.add_flag("--no-config", options.noConfig, "read no settings file");
    app.add_flag("--write-config", options.writeConfig,
                 "write the settings in force (the file's, with the command line's over them) to the settings file, "
                 "with comments, and end; an existing file is not replaced");
    app.add_flag("--overwrite", options.overwrite, "--write-config may replace an existing settings file");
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
        // The message may quote an argument: shown without its control bytes.
        throw PlatformError("command line: " + PrintableText(error.what(), 400) + " (see walker --help)");
    }
    if (options.headless) options.noDialog = true;
    if (!options.device.empty()) options.noDialog = true;
    return options;
}
