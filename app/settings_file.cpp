/*
 * Reads the player's settings from a text file onto the options and the key and gamepad maps, and
 * writes them out in the same form. Read checks the file and passes its content to Apply, which
 * hands each line's value to ReadBinding, ReadPadControl or the matching entry of a shared table.
 * These return "" for a good value, else words for what was expected, which Apply turns into an
 * error with file and line. Text builds its output from the same table and maps. Apply overwrites
 * what it finds, so options that are to win over the file must be set after it.
 */
#include "app/settings_file.h"

#include <array>
#include <charconv>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string_view>
#include <system_error>
#include <vector>

#include "app/game.h"
#include "render/platform/file_kind.h"
#include "render/platform/key_names.h"
#include "render/platform/output_file.h"
#include "render/platform_error.h"
#include "render/printable_text.h"

namespace {

constexpr std::uintmax_t kMaxFileBytes = 1 << 20;  // a settings file is a few hundred bytes
constexpr std::string_view kKeyPrefix = "key.";
constexpr std::string_view kPadPrefix = "pad.";

// The result is a view into text and is valid only as long as text is. Stripping '\r' lets files
// with Windows line ends read the same; a text of blanks alone gives an empty view.
std::string_view Trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

std::string Quoted(std::string_view text) {
    std::string quoted(1, '\'');  // appended, not added: GCC 12 misreads "'" + text as overlapping
    quoted += PrintableText(text, 60);
    quoted += '\'';
    return quoted;
}

// One key of the file: its name, what the comment above it says, how a value is read onto the
// options (returns what was expected, or "" when the value is good) and the value written.
struct Entry {
    const char* key;
    const char* comment;
    std::function<std::string(std::string_view, CommandLine&)> read;
    // An empty string stands for an unset option, which Text then writes as a commented line.
    std::function<std::string(const CommandLine&)> value;
};

// The words are matched exactly, so "Yes" is refused. A refused value leaves target as it was.
std::string ReadYesNo(std::string_view value, bool& target) {
    if (value == "yes" || value == "true" || value == "on") {
        target = true;
    } else if (value == "no" || value == "false" || value == "off") {
        target = false;
    } else {
        return "yes or no";
    }
    return "";
}

// A whole number is decimal digits only: no sign, no fraction, no exponent, no spaces.
template <typename Number>
std::string ReadWhole(std::string_view value, Number& target, std::int64_t min, std::int64_t max) {
    // Read as 64 bits and checked against the range before the cast, so a large value cannot wrap
    // into a valid one in a narrower target.
    std::int64_t number = 0;
    // Needed because from_chars would accept "-5". An empty value passes this test but fails in
    // from_chars.
    const bool digitsOnly = value.find_first_not_of("0123456789") == std::string_view::npos;
    const auto read = std::from_chars(value.data(), value.data() + value.size(), number);
    if (!digitsOnly || read.ec != std::errc() || read.ptr != value.data() + value.size() || number < min ||
        number > max) {
        return "a whole number from " + std::to_string(min) + " to " + std::to_string(max);
    }
    target = static_cast<Number>(number);
    return "";
}

// The list of expected words grows while the search runs, so a miss can return it at once: "one of
// auto, nearest, linear".
std::string ReadWord(std::string_view value, std::string& target, std::initializer_list<const char*> words) {
    std::string expected;
    for (const char* word : words) {
        if (value == word) {
            target = word;
            return "";
        }
        expected += expected.empty() ? "" : ", ";
        expected += word;
    }
    return "one of " + expected;
}

// Built on the first call and shared from then on. Apply looks keys up here and Text writes them
// in this order, so an entry added here is read, written and named in the unknown-key message
// without further code.
const std::vector<Entry>& Entries() {
    static const std::vector<Entry> entries = {
        {"device",
         "The 3D device: threaded (every core) or reference (one core); the same picture. Set, it "
         "skips the driver dialog.",
         [](std::string_view v, CommandLine& o) {
             return ReadWord(v, o.device, {"threaded", "reference"});
         },
         [](const CommandLine& o) { return o.device; }},  // none: the driver dialog asks
        {"windowed", "yes: a resizable window; no: full screen (F11 or Alt+Return switches while playing).",
         [](std::string_view v, CommandLine& o) { return ReadYesNo(v, o.windowed); },
         [](const CommandLine& o) { return std::string(o.windowed ? "yes" : "no"); }},
        {"scale", "The picture at 1 to 4 times 640 x 480, or auto: the largest that fits the window or screen.",
         [](std::string_view v, CommandLine& o) {
             // auto is stored as 0, which the range from 1 to 4 below keeps free: "scale = 0" in
             // the file is refused, and the writer turns 0 back into auto.
             if (v == "auto") {
                 o.scale = 0;
                 return std::string();
             }
             const std::string expected = ReadWhole(v, o.scale, 1, 4);
             return expected.empty() ? expected : "auto or " + expected;
         },
         [](const CommandLine& o) { return o.scale == 0 ? std::string("auto") : std::to_string(o.scale); }},
        {"fps", "At most this many passes a second (60; 0: as fast as the display allows).",
         [](std::string_view v, CommandLine& o) { return ReadWhole(v, o.fps, 0, 1000); },
         [](const CommandLine& o) { return std::to_string(o.fps); }},
        {"present",
         "How frames reach the screen: auto (GL, or the window's own surface where GL has no GPU), gl, "
         "gles, software (SDL's renderer) or surface.",
         [](std::string_view v, CommandLine& o) {
             return ReadWord(v, o.present, {"auto", "gl", "gles", "software", "surface"});
         },
         [](const CommandLine& o) { return o.present; }},
        {"filter",
         "How the picture is scaled to the window: auto (nearest at a whole multiple, or where the processor "
         "enlarges it less than 1.5 times; else linear), "
         "nearest or linear.",
         [](std::string_view v, CommandLine& o) {
             return ReadWord(v, o.filter, {"auto", "nearest", "linear"});
         },
         [](const CommandLine& o) { return o.filter; }},
        {"crowd-limit", "At most this many bodies: a U beyond them spawns nothing (10000; 0: none at all).",
         [](std::string_view v, CommandLine& o) {
             // Read into a local first, because crowdLimit is an optional: a refused value leaves
             // it unset. When unset, the writer shows the game's own limit instead.
             std::int64_t limit = 0;
             const std::string expected = ReadWhole(v, limit, 0, CommandLine::kMostCrowdLimit);
             if (expected.empty()) o.crowdLimit = limit;
             return expected;
         },
         [](const CommandLine& o) { return std::to_string(o.crowdLimit.value_or(Game::kCrowdLimit)); }},
    };
    return entries;
}

// "key.ACTION = KEY, KEY": the action's keys; returns what was expected, or "".
std::string ReadBinding(std::string_view action, std::string_view value, KeyBindings& keys) {
    const KeyBindings::Action* found = KeyBindings::FindAction(action);
    if (found == nullptr) {
        std::string names;
        for (const KeyBindings::Action& a : KeyBindings::Actions())
            names += std::string(names.empty() ? "" : ", ") + a.name;
        return "an action after 'key.' (" + names + "), not " + Quoted(action);
    }
    std::vector<int> codes;
    // Binds an empty list, which takes the action's keys away. Text writes such an action as none,
    // so the choice survives a round trip.
    if (value == "none") {
        keys.Bind(found->code, codes);
        return "";
    }
    std::string_view rest = value;
    while (true) {
        // For "Up, W" the first turn takes "Up" and leaves " W"; the second finds no comma, so
        // substr takes the whole rest, the blank is trimmed and the loop ends. A comma at the end
        // leads to one more turn with an empty name.
        const auto comma = rest.find(',');
        const std::string_view name = Trimmed(rest.substr(0, comma));
        // "," itself is no key name the game needs; an empty name is a slip.
        const auto code = KeyNames::Code(name);
        if (!code) return "none, or key names separated by commas (Up, W, F1, [, Space, ...), not " + Quoted(name);
        codes.push_back(*code);
        if (comma == std::string_view::npos) break;
        rest = rest.substr(comma + 1);
    }
    // Bound only after the whole list has been read, so one bad name leaves the action's earlier
    // keys in place.
    keys.Bind(found->code, codes);
    return "";
}

// The way back from a stored code to its action, for Text. A code that belongs to no action gives
// nullptr, which is written as none.
const KeyBindings::Action* ActionOfCode(int code) {
    for (const KeyBindings::Action& action : KeyBindings::Actions()) {
        if (action.code == code) return &action;
    }
    return nullptr;
}

// "pad.CONTROL = ACTION": what the control does; returns what was expected, or "".
std::string ReadPadControl(std::string_view control, std::string_view value, GamepadMap& pad) {
    // The direction is the reverse of a key line: there an action gets its list of keys, here a
    // control gets a single action. Nothing here stops two controls from naming the same action.
    const auto found = GamepadMap::Named(control);
    if (!found) {
        std::string names;
        for (int c = 0; c < GamepadMap::kControls; ++c) {
            names += std::string(names.empty() ? "" : ", ") + std::string(GamepadMap::NameOf(GamepadMap::Control(c)));
        }
        return "a gamepad control after 'pad.' (" + names + "), not " + Quoted(control);
    }
    if (value == "none") {
        pad.Set(*found, GamepadMap::kNoAction);
        return "";
    }
    const KeyBindings::Action* action = KeyBindings::FindAction(value);
    if (action == nullptr) return "none or an action's name (walk, turn-left, ...), not " + Quoted(value);
    // The map keeps the action's code, the same code the key bindings use, and not its name.
    pad.Set(*found, action->code);
    return "";
}

}  // namespace

namespace SettingsFile {

std::optional<std::filesystem::path> DefaultPath() {
    // An empty or relative XDG_CONFIG_HOME is passed over and HOME is tried next, so the settings
    // do not depend on the folder the program was started in.
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config != nullptr && config[0] == '/') return std::filesystem::path(config) / "walker" / "walker.conf";
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] != '\0') return std::filesystem::path(home) / ".config" / "walker" / "walker.conf";
    return std::nullopt;
}

// Settings take effect line by line, so when a bad line throws, the lines before it have already
// changed options and controls. If an option's key appears twice, the later line wins.
void Apply(const std::string& text, const std::string& file, CommandLine& options, PlayerControls& controls) {
    std::istringstream lines(text);
    std::string raw;
    int number = 0;
    while (std::getline(lines, raw)) {
        ++number;
        // It always throws, and the code below relies on that: after a failed check nothing
        // returns or continues, and entry would be used as nullptr.
        const auto fail = [&](const std::string& what) {
            throw PlatformError(PrintableText(file, 200) + ":" + std::to_string(number) + ": " + what);
        };
        std::string_view line = raw;
        // The comment is cut off before the line is split, so "fps = 30 # slow" becomes "fps =
        // 30", and a value cannot contain '#'. Without a '#', find gives npos and substr keeps the
        // whole line.
        line = Trimmed(line.substr(0, line.find('#')));
        if (line.empty()) continue;
        // The first '=' splits the line; later ones belong to the value.
        const auto equals = line.find('=');
        if (equals == std::string_view::npos) fail("expected 'key = value', not " + Quoted(line));
        const std::string_view key = Trimmed(line.substr(0, equals));
        const std::string_view value = Trimmed(line.substr(equals + 1));
        if (key.empty()) fail("expected a key before '='");
        if (value.empty()) fail("expected a value after '" + PrintableText(key, 40) + " ='");
        // substr from 0 is fine for a key shorter than the prefix: it returns what there is and
        // the comparison fails. Prefixed keys are handled before the table, which does not hold
        // them.
        if (key.substr(0, kKeyPrefix.size()) == kKeyPrefix) {
            const std::string expected = ReadBinding(key.substr(kKeyPrefix.size()), value, controls.keys);
            if (!expected.empty()) fail(PrintableText(key, 40) + " takes " + expected);
            continue;
        }
        if (key.substr(0, kPadPrefix.size()) == kPadPrefix) {
            const std::string expected = ReadPadControl(key.substr(kPadPrefix.size()), value, controls.pad);
            if (!expected.empty()) fail(PrintableText(key, 40) + " takes " + expected);
            continue;
        }
        const Entry* entry = nullptr;
        for (const Entry& e : Entries()) {
            if (key == e.key) entry = &e;
        }
        if (entry == nullptr) {
            std::string names;
            for (const Entry& e : Entries()) names += std::string(e.key) + ", ";
            fail("unknown key " + Quoted(key) + " (the keys are " + names + "key.ACTION, pad.CONTROL)");
        }
        const std::string expected = entry->read(value, options);
        // The reader's words complete the sentence: "fps = fast" gives "fps must be a whole number
        // from 0 to 1000 (not 'fast')".
        if (!expected.empty()) fail(std::string(entry->key) + " must be " + expected + " (not " + Quoted(value) + ")");
    }
}

void Read(const std::filesystem::path& path, bool optional, CommandLine& options, PlayerControls& controls) {
    const std::string why = WhyNotARegularFile(path);
    if (!why.empty()) {
        std::error_code error;
        // symlink_status looks at the link itself, so a link that points nowhere counts as present
        // and is reported, even for an optional file. Without that, the player's settings would be
        // ignored silently.
        if (optional && !std::filesystem::exists(std::filesystem::symlink_status(path, error))) return;
        throw PlatformError("settings file " + ShownPath(path) + ": " + why);
    }
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    // Checked before the content is loaded into memory. A file of exactly 1048576 bytes still
    // passes; if the size cannot be found, reading goes ahead.
    if (!error && size > kMaxFileBytes) {
        throw PlatformError("settings file " + ShownPath(path) + ": " + std::to_string(size) +
                            " bytes is too large for a settings file (at most " + std::to_string(kMaxFileBytes) + ")");
    }
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    // A file that could not be opened has its fail state set without end of file, and is reported
    // here.
    if (!file && !file.eof()) throw PlatformError("settings file " + ShownPath(path) + ": cannot be read");
    Apply(text.str(), path.string(), options, controls);
}

// The output has to stay readable by Apply: explanations start with '#', and names and values are
// spelled as the readers accept them.
std::string Text(const CommandLine& options, const PlayerControls& controls) {
    std::string text =
        "# Walker's settings: one 'key = value' a line; '#' starts a comment.\n"
        "# The command line wins over this file; walker --no-config reads none.\n";
    for (const Entry& entry : Entries()) {
        // Only a value that is set gets a live line. For device, a live example would choose a
        // device and so skip the driver dialog; the commented one is ignored by Apply.
        const std::string value = entry.value(options);
        text += "\n# " + std::string(entry.comment) + "\n";
        // A key left unset keeps its default and is shown as an example.
        text += value.empty() ? "# " + std::string(entry.key) + " = threaded\n"
                              : std::string(entry.key) + " = " + value + "\n";
    }
    text += "\n# The keys of each action, by the names the help (F1) shows, separated by commas (none: no key).\n";
    for (const KeyBindings::Action& action : KeyBindings::Actions()) {
        std::string names;
        // Joined with ", ", which ReadBinding splits and trims again: two keys give "Up, W".
        for (const int key : controls.keys.KeysOf(action.code))
            names += (names.empty() ? "" : ", ") + KeyNames::Name(key);
        text += "# " + std::string(action.what) + "\n";
        // none must be written out, because Apply refuses a key with nothing after '='.
        if (names.empty()) {
            text += "key." + std::string(action.name) + " = none\n";
        } else {
            text += "key." + std::string(action.name) + " = " + names + "\n";
        }
    }
    text +=
        "\n# What each control of a gamepad does: an action's name, as above, or none. The right stick\n"
        "# turns and lifts as the mouse does.\n";
    for (int c = 0; c < GamepadMap::kControls; ++c) {
        const auto control = GamepadMap::Control(c);
        const KeyBindings::Action* action = ActionOfCode(controls.pad.ActionOf(control));
        text += "pad." + std::string(GamepadMap::NameOf(control)) + " = " + (action ? action->name : "none") + "\n";
    }
    return text;
}

void Write(const std::filesystem::path& path, bool overwrite, const CommandLine& options,
           const PlayerControls& controls) {
    std::error_code error;
    // A link that points nowhere counts as an existing file here too, so it is not written through
    // without --overwrite.
    if (!overwrite && std::filesystem::exists(std::filesystem::symlink_status(path, error))) {
        throw PlatformError("--write-config: " + ShownPath(path) +
                            " is there already; it is not replaced (--overwrite replaces it)");
    }
    // Folders that exist already are no error, so this can run each time.
    std::filesystem::create_directories(path.parent_path(), error);
    if (error) {
        throw PlatformError("--write-config: cannot make the folder " + ShownPath(path.parent_path()) + " (" +
                            error.message() + ")");
    }
    // Text is complete before WriteOutputFile is called, so an exception while building it leaves
    // an existing file untouched.
    WriteOutputFile(path.string(), Text(options, controls), "--write-config");
}

}  // namespace SettingsFile
