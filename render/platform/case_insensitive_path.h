#pragma once
// Finding the game's files on a case-sensitive file system. The game writes its paths as the
// program folder followed by texts such as "\Objects\tors.x" and "\objects\tors.x", which
// name the same file. Plain std::filesystem lookups, one folder at a time: no shell, no
// globbing.

#include <filesystem>
#include <string>
#include <string_view>

// Turns backslashes into slashes, drops doubled separators and finds each component without
// regard to ASCII letter case: the exact name first, otherwise the one name in the folder
// that matches, or, when several differ only in case, the first of them in byte order (so the
// choice never depends on the order the folder lists them). Returns the path of an existing
// regular file (relative when path is). Throws PlatformError "<call>: <path>: <why>", the path
// shown as far as it was found and joined with '/', the reason as WhyNotARegularFile gives it
// ("no such file", "is a folder, not a file", "is a loop of symbolic links", ...).
std::filesystem::path ResolveCaseInsensitive(const std::string& path, std::string_view call);
