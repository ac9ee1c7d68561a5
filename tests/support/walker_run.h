#pragma once
// WalkerRun: runs the real walker binary as a user would, with arguments and an optional
// script, and gives back its exit status, what it printed on stderr, its state dump and its
// screenshot. Each run gets a folder of its own under the system's temporary folder.

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

struct WalkerResult {
    int exitStatus = -1;               // the process's exit status; -1 when it was killed or timed out
    std::string errorOutput;           // stderr
    std::string output;                // stdout
    nlohmann::json dump;               // empty unless --dump was written
    std::filesystem::path screenshot;  // where --screenshot was asked to go
};

struct WalkerRunOptions {
    std::vector<std::string> arguments{};  // besides --dump and --screenshot, which the run adds
    std::string script{};                  // the text of a --script file, if not empty
    std::filesystem::path binary{};        // default: the build's walker
    std::vector<std::string>
        environment{};  // extra NAME=VALUE pairs (XDG_CONFIG_HOME: the run's own folder unless given)
    int timeoutSeconds = 120;
    bool dumpAndScreenshot = true;
};

WalkerResult RunWalker(const WalkerRunOptions& options);

// The bytes of a file ("" when it cannot be read), and a file made of text, for the files the
// runs read and write.
std::string ReadFile(const std::filesystem::path& path);
void WriteFile(const std::filesystem::path& path, const std::string& text);

// A copy of the program folder (binary, desk.txt, objects/, textures/) in a new temporary
// folder, for runs that change the program's files.
std::filesystem::path CopyProgramFolder();

// The RGB of one pixel of a PNG file (SDL_image), for checks on screenshots.
struct Rgb {
    int r = 0, g = 0, b = 0;
};
class Picture {
public:
    explicit Picture(const std::filesystem::path& png);
    int Width() const { return width_; }
    int Height() const { return height_; }
    Rgb At(int x, int y) const;
    // How many pixels differ from other's, over the area both pictures cover.
    int DifferingPixels(const Picture& other) const;
    // How many pixels of the rectangle satisfy the test.
    template <typename Test>
    int Count(int left, int top, int right, int bottom, Test test) const {
        int count = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x) count += test(At(x, y)) ? 1 : 0;
        return count;
    }

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<unsigned char> rgb_;
};
