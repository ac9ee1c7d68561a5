/*
 * Finds the data folder by probing for a marker file. ExecutableFolder asks the kernel for the
 * program's path, and ProgramFolderOf tries that folder and then the installed layout. Folder
 * strings lose their trailing slash, so "/" becomes "".
 */
#include "render/platform/program_folder.h"

#include <filesystem>
#include <system_error>

#include "render/platform_error.h"

namespace {

// The file that marks a folder as holding the program's data.
constexpr const char* kDataMarker = "desk.txt";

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

}  // namespace

std::string ExecutableFolder() {
    std::error_code error;
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) throw PlatformError("ProgramFolder: /proc/self/exe: " + error.message());
    return WithoutTrailingSlash(executable.parent_path().string());
}

std::string ProgramFolderOf(const std::string& executableFolder) {
    if (HoldsData(executableFolder)) return executableFolder;
    // From /usr/bin this gives /usr/share/walker. From "" the added slash keeps the path absolute,
    // giving /share/walker.
    const std::string installed =
        WithoutTrailingSlash((std::filesystem::path(executableFolder + "/") / "../share/walker").lexically_normal().string());
    if (HoldsData(installed)) return installed;
    throw PlatformError(std::string("the program's data (") + kDataMarker + ", objects/, textures/) is in neither " +
                        (executableFolder.empty() ? "/" : executableFolder) + " nor " + installed);
}

std::string ProgramFolder() { return ProgramFolderOf(ExecutableFolder()); }
