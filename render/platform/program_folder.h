#pragma once
// ProgramFolder: the folder of the program's data files (desk.txt, objects/, textures/). That
// is the executable's own folder when the data lies beside it (a build tree), else an installed
// layout's: share/walker beside the executable's bin/, or share/games/walker beside games/.

#include <string>

// The absolute folder of the executable (/proc/self/exe, links resolved), without a trailing
// slash: "" when the executable lies in "/", so that folder + "/name" is always a path.
// Throws PlatformError naming /proc/self/exe when it cannot be read.
std::string ExecutableFolder();

// The data folder for an executable in executableFolder (as ExecutableFolder gives it): that
// folder when it holds desk.txt, else executableFolder/../share/walker or then
// ../share/games/walker (normalised) when one does. Throws PlatformError naming every place
// tried when none does.
std::string ProgramFolderOf(const std::string& executableFolder);

// ProgramFolderOf(ExecutableFolder()).
std::string ProgramFolder();
