#pragma once
// SettingsFile: the player's settings, kept between runs in a plain text file:
// $XDG_CONFIG_HOME/walker/walker.conf, else ~/.config/walker/walker.conf. One `key = value` a
// line; `#` starts a comment; blank lines are allowed. The keys are those command-line options
// that make sense to keep (device, windowed, scale, fps, present, filter, crowd-limit), for each action
// `key.ACTION = KEY[, KEY...]` (its keys, by the names the help shows), and for each control of
// a gamepad `pad.CONTROL = ACTION` (or none). What the file says is
// the start: the command line wins over it. The file is read, never written behind the player's
// back: only `walker --write-config` writes it, and never over an existing file unless asked.

#include <filesystem>
#include <optional>
#include <string>

#include "app/command_line.h"
#include "render/platform/gamepad_map.h"
#include "render/platform/key_bindings.h"

// What the player's keys and gamepads do.
struct PlayerControls {
    KeyBindings keys;
    GamepadMap pad;
};

namespace SettingsFile {

// The default place: $XDG_CONFIG_HOME/walker/walker.conf when XDG_CONFIG_HOME is an absolute
// path, else $HOME/.config/walker/walker.conf; none without either.
std::optional<std::filesystem::path> DefaultPath();

// Applies the settings of text (the file's content, named file in messages) onto options and
// controls. Throws PlatformError "FILE:LINE: ..." naming what was expected for a bad line, an
// unknown key or a bad value.
void Apply(const std::string& text, const std::string& file, CommandLine& options, PlayerControls& controls);
// Reads the file at path and applies it. A missing file at the default place is no error
// (optional); any other file that cannot be read is a PlatformError naming it.
void Read(const std::filesystem::path& path, bool optional, CommandLine& options, PlayerControls& controls);

// The settings as a file, every key with a comment that says what it does and what it takes.
std::string Text(const CommandLine& options, const PlayerControls& controls);
// Writes Text to path, making its folder; refuses (PlatformError naming the path) to replace a
// file that is there unless overwrite.
void Write(const std::filesystem::path& path, bool overwrite, const CommandLine& options,
           const PlayerControls& controls);

}  // namespace SettingsFile
