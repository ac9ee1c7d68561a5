/*
 * Turns argv into a CommandLine by binding CLI11 options to a local copy of the base values, so
 * whatever argv leaves out keeps its base value. While app.parse runs, the option callbacks
 * convert and check each value and write it straight into that copy. Checks that need several
 * options at once, such as two options naming one file, run after parsing, and settings implied by
 * others are filled in last. A refusal from either stage leaves Parse as a PlatformError, while
 * help and version requests print their text and return nothing.
 */
#include "app/command_line.h"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>

#include <CLI/CLI.hpp>

#include "app/game.h"
#include "app/version.h"
#include "render/platform/file_kind.h"
#include "render/platform_error.h"
#include "render/printable_text.h"

namespace {

// Option values that the command line checks itself, so that a refusal says in plain words
// what is accepted: "--passes must be a whole number from 1 to 2147483647 (not '-1')".
// A whole number is decimal digits only: no sign, no fraction, no exponent, no spaces.
// Refusals are CLI::ValidationError, which CommandLine::Parse reports with the usage hint.

// The words of a refusal: "<option> must be a whole number from <min> to <max> (not '<text>')".
std::string WholeNumberRefusal(std::string_view option, std::uint64_t min, std::uint64_t max, std::string_view text) {
    return std::string(option) + " must be a whole number from " + std::to_string(min) + " to " + std::to_string(max) +
           " (not '" + PrintableText(text, 40) + "')";
}

// text read as a whole number from min to max (0 <= min <= max); throws CLI::ValidationError otherwise.
template <typename Number>
Number ParseWholeNumber(std::string_view option, std::string_view text, Number min, Number max) {
    // The bounds are compared as std::uint64_t, so a negative min would wrap to a huge number and
    // refuse nearly everything; callers must keep min at 0 or above.
    static_assert(std::is_integral_v<Number>);
    std::uint64_t value = 0;
    // The empty text needs its own test, because find_first_not_of also returns npos when there is
    // nothing to search.
    const bool digitsOnly = !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
    const auto read = std::from_chars(text.data(), text.data() + text.size(), value);
    // The digits test cannot catch overflow. For "18446744073709551616", one more than 64 bits
    // hold, from_chars consumes all the digits, reports an error and leaves value at 0; without
    // the ec test, --seed would take that as 0.
    const bool whole = digitsOnly && read.ec == std::errc() && read.ptr == text.data() + text.size();
    // The range is tested on the 64-bit value, before narrowing: cast to a 32-bit int first,
    // "4294967297" would become 1 and pass as a valid --step-ms.
    if (!whole || value < std::uint64_t(min) || value > std::uint64_t(max)) {
        throw CLI::ValidationError(WholeNumberRefusal(option, std::uint64_t(min), std::uint64_t(max), text));
    }
    return static_cast<Number>(value);
}

// Adds the option name to app, its value a whole number from min to max stored in target
// (a Number or a std::optional<Number>); given twice, the last one counts.
template <typename Number, typename Target>
CLI::Option* AddWholeNumberOption(CLI::App& app, const std::string& name, Target& target, Number min, Number max,
                                  const std::string& description) {
    // The callback runs later, inside app.parse, so it holds its own copies of name, min and max,
    // but only a reference to target, which must still exist then. Target is written only once the
    // text has been accepted.
    CLI::Option* option = app.add_option(
        name,
        [name, &target, min, max](const CLI::results_t& values) {
            // Number is spelled out because Target may be a std::optional; assigning to it also
            // marks the option as given.
            target = ParseWholeNumber<Number>(name, values.back(), min, max);
            return true;
        },
        description + " (" + std::to_string(min) + " to " + std::to_string(max) + ")");
    // CLI11 by default refuses an option that takes one value and is given twice; TakeLast makes
    // "--fps 30 --fps 60" mean 60.
    option->type_name("N")->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    return option;
}

// Adds the option name to app, its value a file name stored in target; an empty name is refused.
CLI::Option* AddFileOption(CLI::App& app, const std::string& name, std::string& target,
                           const std::string& description) {
    CLI::Option* option = app.add_option(
        name,
        [name, &target](const CLI::results_t& values) {
            // An empty path in CommandLine stands for an option that was not given, and
            // FileRefusal skips it. Accepting '' here would silently turn the option off instead
            // of telling the user.
            if (values.back().empty()) throw CLI::ValidationError(name + " needs a file name (it was given '')");
            target = values.back();
            return true;
        },
        description);
    option->type_name("FILE")->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    return option;
}

// Why the file options cannot be used as given, before anything is read or written: an output
// where no file can be written, or two options that name one file (the one written last would
// replace the other, or the script it reads). "" when they can.
std::string FileRefusal(const CommandLine& options) {
    // The table refers to the strings in options without copying them, so it must not outlive
    // options. Its order decides which problem is reported first and which option a message names
    // first.
    const struct {
        const char* option;
        const std::string& path;
        bool output;
    } files[] = {{"--script", options.script, false},
                 {"--record", options.record, true},
                 {"--dump", options.dump, true},
                 {"--screenshot", options.screenshot, true}};
    for (const auto& file : files) {
        // The script is only read, so whether it could be written does not matter; it still takes
        // part in the comparison of pairs below.
        if (!file.output || file.path.empty()) continue;
        if (const std::string why = WhyNotAnOutputFile(file.path); !why.empty()) {
            return std::string(file.option) + ": '" + ShownPath(file.path) + "' " + why;
        }
    }
    // Starting j after i compares each pair once and never a file with itself: four entries give
    // six pairs. With --record and --dump both naming a.txt, the match comes at i = 1, j = 2.
    for (std::size_t i = 0; i < std::size(files); ++i) {
        for (std::size_t j = i + 1; j < std::size(files); ++j) {
            if (files[i].path.empty() || files[j].path.empty()) continue;
            if (NameTheSameFile(files[i].path, files[j].path)) {
                return std::string(files[i].option) + " and " + files[j].option + " name the same file ('" +
                       ShownPath(files[i].path) + "', '" + ShownPath(files[j].path) +
                       "'): each needs a file of its own";
            }
        }
    }
    return "";
}

}  // namespace

std::optional<CommandLine> CommandLine::Parse(int argc, char** argv) { return Parse(argc, argv, CommandLine()); }

std::optional<CommandLine> CommandLine::Parse(int argc, char** argv, const CommandLine& base) {
    // The copy is declared before app because app's options and callbacks keep references to its
    // members. If parsing throws halfway, the partly filled copy is dropped and base is unchanged.
    CommandLine options = base;
    CLI::App app{"Walker: a real-time 3D walking simulation.", "walker"};
    // The "!" makes --full-screen the negative form of the same flag: it stores false, which can
    // undo a windowed = true that came from base. With neither form given, the base value stays.
    app.add_flag("--windowed,!--full-screen", options.windowed,
                 "a resizable window instead of full screen (--full-screen: full screen, whatever the settings say)");
    app.add_flag("--no-dialog", options.noDialog, "skip the driver dialog: primary driver, default device");
    app.add_option("--device", options.device, "the 3D device, without the dialog")
        ->check(CLI::IsMember({"reference", "threaded"}));
    app.add_flag("--headless", options.headless, "no window (SDL's dummy video driver), no dialog, virtual clock");
    AddWholeNumberOption<std::int64_t>(app, "--passes", options.passes, 1, std::numeric_limits<std::int32_t>::max(),
                                       "end after N passes, as if Escape were pressed in pass N (a replay ends at its "
                                       "recording's last pass at the latest)");
    AddWholeNumberOption<int>(app, "--step-ms", options.stepMs, 1, 1000,
                              "virtual clock step per pass in milliseconds (headless)");
    // The full 64-bit range is open, so only overflow makes a number too large here. Seed 0 is a
    // real choice, distinct from no seed, because the target is an optional.
    AddWholeNumberOption<std::uint64_t>(app, "--seed", options.seed, 0, std::numeric_limits<std::uint64_t>::max(),
                                        "fixed seed for the random generator and the virtual time of day");
    AddFileOption(app, "--script", options.script,
                  "scripted input: lines 'PASS down VK', 'PASS up VK', 'PASS cursor X Y'; a recording made with "
                  "--record replays");
    AddFileOption(app, "--screenshot", options.screenshot, "write the last presented frame as PNG at the end");
    AddFileOption(app, "--dump", options.dump, "write the world state as JSON at the end");
    AddFileOption(app, "--record", options.record,
                  "write everything the run reads from outside (clock, time of day, input) to FILE, "
                  "as a script that --script replays");
    // The limit stays empty unless base or argv sets it, so the default in the help text is taken
    // from Game. A limit of 0 is valid and differs from an empty one.
    AddWholeNumberOption<std::int64_t>(
        app, "--crowd-limit", options.crowdLimit, std::int64_t(0), CommandLine::kMostCrowdLimit,
        "at most N spawned bodies: a U beyond them spawns nothing (default " + std::to_string(Game::kCrowdLimit) + ")");
    AddWholeNumberOption<int>(app, "--world-threads", options.worldThreads, 0, 256,
                              "the threads the bodies' world tick guesses its ray picks on (default 1: none, each "
                              "body's picks in turn; 0: one per usable core); the world is the same with any, and "
                              "so far the guesses cost more than they save");
    app.add_flag("--stats", options.stats, "print per-pass timings at the end");
    AddWholeNumberOption<std::int64_t>(app, "--stats-from", options.statsFrom, 1,
                                       std::numeric_limits<std::int32_t>::max(),
                                       "with --stats, time only pass N and those after it (default 1: every pass)");
    AddWholeNumberOption<int>(app, "--fps", options.fps, 0, 1000,
                              "at most N passes per second (default 60; 0 = as fast as the display allows; headless "
                              "runs never wait)");
    // This option takes a word as well as a number, so it cannot use AddWholeNumberOption. The
    // word "auto" is stored as 0, while a typed "0" is refused because the numeric range starts at
    // 1. "auto" can therefore replace a fixed scale from base.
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
                   // The refusal from ParseWholeNumber would offer only 1 to 4, so it is replaced
                   // by one that also mentions auto.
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
                   "how the picture is scaled to the window: auto (nearest at a whole multiple, or where the processor "
                   "enlarges it less than 1.5 times; else linear), nearest "
                   "or linear")
        ->check(CLI::IsMember({"auto", "nearest", "linear"}));
    AddFileOption(app, "--config", options.config,
                  "read the settings from FILE instead of $XDG_CONFIG_HOME/walker/walker.conf (else "
                  "~/.config/walker/walker.conf)");
    // The settings file options are only recorded here; Parse opens no settings file itself and
    // takes the values to start from in base.
    app.add_flag("--no-config", options.noConfig, "read no settings file");
    app.add_flag("--write-config", options.writeConfig,
                 "write the settings in force (the file's, with the command line's over them) to the settings file, "
                 "with comments, and end; an existing file is not replaced");
    app.add_flag("--overwrite", options.overwrite, "--write-config may replace an existing settings file");
    app.set_version_flag("--version", VersionText(), "print the version and exit");
    // Order matters among the handlers: CLI11 derives the help and version requests from
    // ParseError, so a ParseError handler placed first would report --help as a bad command line.
    // The ValidationErrors thrown by the callbacks are ParseErrors too and end in the last
    // handler.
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
    // This has to wait until parsing is done, since the last of repeated options counts and a path
    // may also come from base. A help or version request has already returned, so bad paths do not
    // get in its way.
    if (const std::string refusal = FileRefusal(options); !refusal.empty()) {
        throw PlatformError("command line: " + refusal + " (see walker --help)");
    }
    // These two rules look at the final values, so a headless or device setting from base skips
    // the dialog just as one from argv does. They only ever set noDialog, so an explicit
    // --no-dialog is kept.
    if (options.headless) options.noDialog = true;
    if (!options.device.empty()) options.noDialog = true;
    return options;
}
