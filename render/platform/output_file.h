#pragma once
// WriteOutputFile: writes a file the program produces (a screenshot, a state dump) in one go
// and checks every step, the open, each write and the close, so that a full disk, a folder
// in the way or a missing permission is reported instead of passing for success.

#include <string>
#include <string_view>

// Replaces the file at path with bytes. Throws PlatformError "<call>: <path>: cannot ...
// (<the system's reason>)" when any step fails; the file may then hold part of bytes.
void WriteOutputFile(const std::string& path, std::string_view bytes, std::string_view call);
