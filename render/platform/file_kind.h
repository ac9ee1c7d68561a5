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

// path as a message shows it, control bytes escaped.
std::string ShownPath(const std::filesystem::path& path);
