// Fuzzes the command line: the input is the arguments after the program name, separated by NUL
// bytes. Any arguments either give options whose values are all in their ranges, or a
// PlatformError that starts "command line:", names no raw control byte and points to --help.
// The file options are looked at (what stands there, whether two lead to one file), never
// opened or written.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_line.h"
#include "render/platform_error.h"

namespace {

bool HasControlBytes(std::string_view text) {
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte >= 0x7f) return true;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // --help prints the usage on standard output: not wanted once per input.
    if (std::freopen("/dev/null", "w", stdout) == nullptr) return 1;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> arguments{"walker"};
    std::string current;
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            arguments.push_back(current);
            current.clear();
        } else {
            current += static_cast<char>(data[i]);
        }
    }
    if (size > 0) arguments.push_back(current);
    std::vector<char*> argv;
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);

    try {
        const auto options = CommandLine::Parse(static_cast<int>(arguments.size()), argv.data());
        if (!options) return 0;  // --help
        if (options->passes && (*options->passes < 1 || *options->passes > 2147483647)) __builtin_trap();
        if (options->stepMs < 1 || options->stepMs > 1000) __builtin_trap();
        if (options->crowdLimit && (*options->crowdLimit < 0 || *options->crowdLimit > 1000000)) __builtin_trap();
        if (!options->device.empty() && options->device != "reference" && options->device != "threaded")
            __builtin_trap();
        if ((options->headless || !options->device.empty()) && !options->noDialog) __builtin_trap();
    } catch (const PlatformError& error) {
        const std::string_view message = error.what();
        if (message.substr(0, 14) != "command line: ") __builtin_trap();
        if (message.find("see walker --help") == std::string_view::npos) __builtin_trap();
        if (HasControlBytes(message)) __builtin_trap();
    }
    return 0;
}
