#pragma once
// WriteOutputFile: writes a file the program produces (a screenshot, a state dump) in one go
// and checks every step, the open, each write and the close, so that a full disk, a folder
// in the way or a missing permission is reported instead of passing for success. A named pipe
// is opened without waiting for a reader: one that nothing reads is refused at once, instead
// of holding the program (and its stop signals) for ever.

#include <string>
#include <string_view>

// Opens path for writing, created or emptied (mode 0666 less the umask), without waiting for a
// reader should it be a named pipe; the descriptor then blocks on writes as usual. Throws
// PlatformError "<call>: <path>: cannot <verb> the file (<the system's reason>)", or
// "<call>: <path>: is a named pipe (FIFO) that nothing reads".
int OpenOutputFile(const std::string& path, std::string_view call, std::string_view verb = "open");

// Replaces the file at path with bytes. Throws PlatformError "<call>: <path>: cannot ...
// (<the system's reason>)" when any step fails; the file may then hold part of bytes.
void WriteOutputFile(const std::string& path, std::string_view bytes, std::string_view call);
