#pragma once
// CommandLine: the options of `walker`. With none, the program does what the game always did:
// the driver dialog, then the game in full screen. The options add what a user and the tests
// need; none changes a rule of the game.

#include <cstdint>
#include <optional>
#include <string>

struct CommandLine {
    // The largest --crowd-limit: a body takes about 47 KB, so this many take some 47 GB.
    static constexpr std::int64_t kMostCrowdLimit = 1'000'000;

    bool windowed = false;                   // a resizable window instead of full screen
    bool noDialog = false;                   // primary driver, default device
    std::string device;                      // "", "reference" or "threaded"
    bool headless = false;                   // no window, no dialog, virtual clock
    std::optional<std::int64_t> passes;      // end after this many passes
    int stepMs = 16;                         // virtual clock step per pass
    std::optional<std::uint64_t> seed;       // fixed seed and virtual time of day
    std::string script;                      // scripted input file
    std::string screenshot;                  // PNG of the last presented frame, written at the end
    std::string dump;                        // JSON state dump, written at the end
    std::string record;                      // the session recorded as a replayable script
    bool stats = false;                      // per-pass timings at the end
    std::int64_t statsFrom = 1;              // of the passes from this one on
    int fps = 60;                            // at most this many passes per second; 0 = unpaced
    int scale = 0;                           // the picture at 1 to 4 times 640 x 480; 0 = auto: the largest that fits
    std::string present = "auto";            // how frames reach the screen: auto, gl, gles, software, surface
    std::string filter = "auto";             // how the picture is scaled to the window: auto, nearest, linear
    std::string config;                      // the settings file to read instead of the default one
    bool noConfig = false;                   // read no settings file
    bool writeConfig = false;                // write the settings to the settings file and end
    bool overwrite = false;                  // --write-config may replace the file
    std::optional<std::int64_t> crowdLimit;  // at most this many spawned bodies; none: the game's own
    int worldThreads = 1;                    // the bodies' world tick's threads; 0: one per usable core

    // Parses argv onto base (the settings file's values: what argv does not say stays). Returns
    // nothing after --help or --version (the text is printed: exit 0); throws PlatformError
    // naming the option for a bad one, for an output that no file can be written to (a folder,
    // a loop of links, a name too long), and for two of --script, --record, --dump and
    // --screenshot that lead to one file.
    static std::optional<CommandLine> Parse(int argc, char** argv, const CommandLine& base);
    static std::optional<CommandLine> Parse(int argc, char** argv);
};
