#include "render/platform/program_folder.h"

#include <sys/stat.h>

#include <filesystem>
#include <system_error>

#include "render/platform/file_kind.h"
#include "render/platform_error.h"

namespace {

// The file that marks a folder as holding the program's data.
constexpr const char* kDataMarker = "desk.txt";

// Where an install puts the data, from the binary's folder: share/walker beside bin/, and
// share/games/walker beside games/, as Debian lays out games.
constexpr const char* kInstalledDataFolders[] = {"../share/walker", "../share/games/walker"};

std::string WithoutTrailingSlash(std::string folder) {
    while (!folder.empty() && folder.back() == '/') folder.pop_back();
    return folder;
}

bool HoldsData(const std::string& folder) {
    std::error_code error;
    // The error_code overload returns false for a missing or unreadable folder instead of
    // throwing, so the search goes on to the next place.
    return std::filesystem::is_regular_file(folder + "/" + kDataMarker, error);
}

// Throws, naming what it is, when something other than a file stands where the marker would
// be in folder: a folder, a named pipe, a dangling or looped link, a device.
void RefuseWhatStandsForTheMarker(const std::string& folder) {
    const std::string marker = folder + "/" + kDataMarker;
    struct stat entry {};
    if (::lstat(marker.c_str(), &entry) != 0) return;  // nothing there
    if (const std::string why = WhyNotARegularFile(marker); !why.empty()) {
        throw PlatformError("the program's data: " + ShownPath(marker) + " " + why);
    }
}

}  // namespace

std::string ExecutableFolder() {
    std::error_code error;
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) throw PlatformError("ProgramFolder: /proc/self/exe: " + error.message());
    return WithoutTrailingSlash(executable.parent_path().string());
}

std::string ProgramFolderOf(const std::string& executableFolder) {
    if (HoldsData(executableFolder)) return executableFolder;
    RefuseWhatStandsForTheMarker(executableFolder);
    std::string tried = executableFolder.empty() ? "/" : executableFolder;
    for (const char* installed : kInstalledDataFolders) {
        const std::string folder = WithoutTrailingSlash(
            (std::filesystem::path(executableFolder + "/") / installed).lexically_normal().string());
        if (HoldsData(folder)) return folder;
        RefuseWhatStandsForTheMarker(folder);
        tried += ", " + folder;
    }
    throw PlatformError(std::string("the program's data (") + kDataMarker + ", objects/, textures/) is in none of " +
                        tried);
}

std::string ProgramFolder() { return ProgramFolderOf(ExecutableFolder()); }
