#pragma once
// ProgramFolder: the folder of the running executable, where the program's data files lie.

#include <string>

// The absolute folder of the executable (/proc/self/exe, links resolved), without a trailing
// slash: "" when the executable lies in "/", so that folder + "/name" is always a path.
// Throws PlatformError naming /proc/self/exe when it cannot be read.
std::string ProgramFolder();
