#pragma once
// ScreenshotPlace: where a screenshot taken with F12 goes. The folder is the user's pictures
// folder as `xdg-user-dir PICTURES` reports it (XDG_PICTURES_DIR from user-dirs.dirs in
// $XDG_CONFIG_HOME, else ~/.config, else from the environment), when that is a folder that
// exists; otherwise the working folder. The name is walker-YYYYMMDD-HHMMSS.png in local time,
// with -2, -3, ... added when a file of that name is already there, so nothing is overwritten.

#include <ctime>
#include <filesystem>

class ScreenshotPlace {
public:
    // The pictures folder, or the working folder ("." made absolute) when there is none.
    static std::filesystem::path Folder();
    // A path in folder for a screenshot taken at time that names no existing file.
    static std::filesystem::path NewFile(const std::filesystem::path& folder, std::time_t time);
};
