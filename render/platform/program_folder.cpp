#include "render/platform/program_folder.h"

#include <filesystem>
#include <system_error>

#include "render/platform_error.h"

std::string ProgramFolder() {
    std::error_code error;
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) throw PlatformError("ProgramFolder: /proc/self/exe: " + error.message());
    std::string folder = executable.parent_path().string();
    while (!folder.empty() && folder.back() == '/') folder.pop_back();
    return folder;
}
