#pragma once
// What is at a path the program is to read as a file, in the words a message needs: a missing
// file, a folder, a named pipe, a loop of symbolic links and the rest are each called what they
// are, instead of all passing for "no such file".

#include <filesystem>
#include <string>

// "" when path is a regular file (directly or through symbolic links); otherwise why it is not:
// "no such file", "is a folder, not a file", "is a named pipe (FIFO), not a file", "is a loop of
// symbolic links", "is a symbolic link to 'T', which does not exist", "cannot be reached
// (Permission denied)", ...
std::string WhyNotARegularFile(const std::filesystem::path& path);

// "" when path may take a file the program writes: nothing there yet (a new file), a regular
// file, a named pipe (opened without waiting for a reader) or a character device such as
// /dev/null; otherwise why not, in WhyNotARegularFile's words ("is a folder, not a file",
// "is a loop of symbolic links", ...) or "is too long a name for a file".
std::string WhyNotAnOutputFile(const std::filesystem::path& path);

// Whether a and b lead to one file: the same file on disk when one is there (through links,
// "." and ".."), else the same place a write would create it. A character device (/dev/null)
// is no file that a write replaces: two names of one do not count. Never throws.
bool NameTheSameFile(const std::filesystem::path& a, const std::filesystem::path& b);

// path as a message shows it, control bytes escaped.
std::string ShownPath(const std::filesystem::path& path);
