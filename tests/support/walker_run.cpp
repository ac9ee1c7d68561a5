/*
 * Starts the walker as a child process in a controlled environment, waits for it within a time
 * limit and collects what it leaves behind. RunWalker makes a new folder, builds the arguments and
 * environment, sends the standard streams to files there, and reads these and the state dump once
 * the process has ended. CopyProgramFolder prepares a program folder that a run may change, and
 * Picture loads a screenshot into packed RGB rows for comparison.
 */
#include "tests/support/walker_run.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace {

// The generator is seeded once per process and then advances, so successive calls get different
// names. The folder remains after the call, since callers still need the files in it.
std::filesystem::path NewFolder() {
    static std::mt19937_64 random(std::random_device{}());
    auto folder = std::filesystem::temp_directory_path() / ("walker-e2e-" + std::to_string(random()));
    std::filesystem::create_directories(folder);
    return folder;
}

}  // namespace

// Copies the whole buffer in binary mode, so line ends and zero bytes come through unchanged.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The temporary stream is closed at the end of the statement, so a run started next finds the
// whole text.
void WriteFile(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// A timeout is reported in the result, not thrown. A process that cannot be started throws, and so
// does a dump that is not valid JSON.
WalkerResult RunWalker(const WalkerRunOptions& options) {
    const auto folder = NewFolder();
    WalkerResult result;
    std::vector<std::string> arguments;
    // posix_spawn does not search PATH, so this has to be a path to the binary.
    arguments.push_back(options.binary.empty() ? std::string(WALKER_BINARY_DIR) + "/walker" : options.binary.string());
    arguments.insert(arguments.end(), options.arguments.begin(), options.arguments.end());
    if (!options.script.empty()) {
        std::ofstream(folder / "script.txt") << options.script;
        arguments.push_back("--script");
        arguments.push_back((folder / "script.txt").string());
    }
    if (options.dumpAndScreenshot) {
        result.screenshot = folder / "screenshot.png";
        arguments.push_back("--dump");
        arguments.push_back((folder / "dump.json").string());
        arguments.push_back("--screenshot");
        arguments.push_back(result.screenshot.string());
    }
    // These pointers lead into the strings of arguments, which must not change or move until the
    // process has been started. The list ends with a null pointer, as exec needs; envp below
    // follows the same rules.
    std::vector<char*> argv;
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    // The run's environment: ours, with the options' NAME=VALUE pairs in place of their names.
    auto nameOf = [](const std::string& entry) { return entry.substr(0, entry.find('=')); };
    std::vector<std::string> environment;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry(*e);
        bool replaced = false;
        // Only the part before the equals sign is compared, so LANG=C in the options drops our
        // LANG=de. Keeping both would leave it to the program's lookup which one counts.
        for (const auto& extra : options.environment) replaced = replaced || nameOf(extra) == nameOf(entry);
        if (!replaced) environment.push_back(entry);
    }
    environment.insert(environment.end(), options.environment.begin(), options.environment.end());
    // No run reads the settings file of whoever runs the tests: the default place is the run's
    // own empty folder unless the options name one.
    bool configNamed = false;
    for (const auto& extra : options.environment) configNamed = configNamed || nameOf(extra) == "XDG_CONFIG_HOME";
    for (auto& entry : environment) {
        // An inherited value is overwritten in place; the step below adds the entry when there was
        // none to overwrite.
        if (!configNamed && nameOf(entry) == "XDG_CONFIG_HOME")
            entry = "XDG_CONFIG_HOME=" + (folder / "config").string();
    }
    if (!configNamed && std::none_of(environment.begin(), environment.end(),
                                     [&](const std::string& e) { return nameOf(e) == "XDG_CONFIG_HOME"; })) {
        environment.push_back("XDG_CONFIG_HOME=" + (folder / "config").string());
    }
    std::vector<char*> envp;
    for (auto& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);

    const auto errorPath = folder / "stderr.txt";
    const auto outputPath = folder / "stdout.txt";
    // Output goes to files and not to pipes: the loop below only waits, and a child with much to
    // print would block on a full pipe. Input from /dev/null ends at once, so a read cannot hang.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errorPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns its error instead of setting errno, and pid is meaningful only when it
    // returns 0.
    if (spawned != 0) throw std::runtime_error("cannot start " + arguments[0]);

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(options.timeoutSeconds);
    int status = 0;
    // With WNOHANG waitpid returns 0 while the child is still running. The call that sees it end
    // also collects it and fills status.
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            // SIGKILL cannot be ignored, so this blocking wait ends. It collects the child, and no
            // more stderr arrives from it before the file is read.
            waitpid(pid, &status, 0);
            // After a timeout the exit status stays -1, and stdout and the dump are left empty.
            // The note at the end tells this case from a crash, which gives -1 too.
            result.errorOutput =
                ReadFile(errorPath) + "\n(killed after " + std::to_string(options.timeoutSeconds) + " s)";
            return result;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // A process ended by a signal has no exit status of its own and is reported as -1.
    result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.errorOutput = ReadFile(errorPath);
    result.output = ReadFile(outputPath);
    // The file is absent when no dump was asked for or the program ended before writing it; the
    // dump then stays null.
    if (std::filesystem::exists(folder / "dump.json"))
        result.dump = nlohmann::json::parse(ReadFile(folder / "dump.json"));
    return result;
}

// The copied binary runs when its path is given as the binary option of RunWalker. A missing
// source file or folder throws, and what was copied until then stays.
std::filesystem::path CopyProgramFolder() {
    const auto folder = NewFolder();
    const std::filesystem::path build(WALKER_BINARY_DIR);
    std::filesystem::copy_file(build / "walker", folder / "walker");
    std::filesystem::copy_file(build / "desk.txt", folder / "desk.txt");
    std::filesystem::copy(build / "objects", folder / "objects", std::filesystem::copy_options::recursive);
    std::filesystem::copy(build / "textures", folder / "textures", std::filesystem::copy_options::recursive);
    return folder;
}

Picture::Picture(const std::filesystem::path& png) {
    SDL_Surface* loaded = IMG_Load(png.c_str());
    if (loaded == nullptr) throw std::runtime_error("cannot read " + png.string() + ": " + IMG_GetError());
    // Whatever format the PNG has, this gives three bytes a pixel in the order red, green, blue.
    // The loaded surface is freed before the check, so a failed conversion does not leak it.
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB24, 0);
    SDL_FreeSurface(loaded);
    if (rgb == nullptr) throw std::runtime_error("cannot convert " + png.string());
    width_ = rgb->w;
    height_ = rgb->h;
    rgb_.resize(std::size_t(width_) * height_ * 3);
    for (int y = 0; y < height_; ++y) {
        // SDL may pad its rows, so the source advances by pitch and the copy by width * 3. A row
        // of 5 pixels has 15 bytes but may take 16 in the surface.
        const auto* row = static_cast<const unsigned char*>(rgb->pixels) + std::size_t(y) * rgb->pitch;
        std::copy(row, row + width_ * 3, rgb_.begin() + std::ptrdiff_t(y) * width_ * 3);
    }
    SDL_FreeSurface(rgb);
}

// The point must lie inside the picture; nothing is checked here. In a picture 640 wide, (2, 1)
// starts at byte (640 + 2) * 3 = 1926.
Rgb Picture::At(int x, int y) const {
    const std::size_t i = (std::size_t(y) * width_ + x) * 3;
    return {rgb_[i], rgb_[i + 1], rgb_[i + 2]};
}

// Pixels outside the shared area do not count, so pictures of different sizes can still give 0;
// compare Width and Height as well where the size matters.
int Picture::DifferingPixels(const Picture& other) const {
    int differing = 0;
    for (int y = 0; y < std::min(height_, other.height_); ++y) {
        for (int x = 0; x < std::min(width_, other.width_); ++x) {
            const Rgb p = At(x, y), q = other.At(x, y);
            differing += (p.r != q.r || p.g != q.g || p.b != q.b) ? 1 : 0;
        }
    }
    return differing;
}
