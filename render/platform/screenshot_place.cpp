/*
 * Picks a folder and then an unused file name for a screenshot, without creating either on disk.
 * Folder settles on the first source that gives a pictures path, and falls back to the working
 * folder if that path is not a folder. NewFile takes whatever folder it is given.
 */
#include "render/platform/screenshot_place.h"

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <system_error>

namespace {

// Unset and empty variables read alike, so callers need only one test.
std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// The value of XDG_PICTURES_DIR in a user-dirs.dirs file: a line XDG_PICTURES_DIR="..." whose
// value is "$HOME/..." or an absolute path (the only forms the file holds).
std::optional<std::string> FromUserDirs(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) return std::nullopt;
    std::optional<std::string> found;
    const std::string key = "XDG_PICTURES_DIR=";
    for (std::string line; std::getline(in, line);) {
        const auto start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line.compare(start, key.size(), key) != 0) continue;
        std::string value = line.substr(start + key.size());
        // Keeps what lies between the first quote and the next, dropping whatever follows the
        // closing one.
        if (value.size() >= 2 && value.front() == '"' && value.find('"', 1) != std::string::npos) {
            value = value.substr(1, value.find('"', 1) - 1);
        }
        // With HOME set to /home/u, $HOME/Pictures becomes /home/u/Pictures.
        if (value.rfind("$HOME", 0) == 0) value = Environment("HOME") + value.substr(5);
        found = value;  // the last line wins, as when the shell reads the file
    }
    return found;
}

bool IsFolder(const std::string& path) {
    std::error_code error;
    return !path.empty() && std::filesystem::is_directory(path, error);
}

}  // namespace

std::filesystem::path ScreenshotPlace::Folder() {
    std::string configHome = Environment("XDG_CONFIG_HOME");
    if (configHome.empty() && !Environment("HOME").empty()) configHome = Environment("HOME") + "/.config";
    std::optional<std::string> pictures;
    if (!configHome.empty()) pictures = FromUserDirs(std::filesystem::path(configHome) / "user-dirs.dirs");
    // The environment counts only when the file gave no value at all; an unusable path from the
    // file does not lead here.
    if (!pictures) pictures = Environment("XDG_PICTURES_DIR");
    if (IsFolder(*pictures)) return *pictures;
    std::error_code error;
    const auto working = std::filesystem::current_path(error);
    return error ? std::filesystem::path(".") : working;
}

std::filesystem::path ScreenshotPlace::NewFile(const std::filesystem::path& folder, std::time_t time) {
    std::tm local{};
    localtime_r(&time, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string base = std::string("walker-") + stamp;
    std::filesystem::path path = folder / (base + ".png");
    std::error_code error;
    // The stamp is no finer than a second, so a second shot within it gets -2.
    for (int n = 2; std::filesystem::exists(path, error); ++n)
        path = folder / (base + "-" + std::to_string(n) + ".png");
    return path;
}
