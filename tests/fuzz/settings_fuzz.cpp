// Fuzzes the settings file reader: any text either gives settings in their ranges, which the
// file written from them reads back to the same, or a PlatformError naming the file and a line.

#include <cstddef>
#include <cstdint>
#include <string>

#include "app/settings_file.h"
#include "render/platform_error.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    CommandLine options;
    PlayerControls controls;
    try {
        SettingsFile::Apply(text, "fuzz.conf", options, controls);
    } catch (const PlatformError& error) {
        if (std::string(error.what()).find("fuzz.conf:") == std::string::npos) __builtin_trap();
        return 0;
    }
    if (options.scale < 0 || options.scale > 4 || options.fps < 0 || options.fps > 1000) __builtin_trap();
    const std::string written = SettingsFile::Text(options, controls);
    CommandLine again;
    PlayerControls againControls;
    SettingsFile::Apply(written, "written.conf", again, againControls);  // throws (and so fails) if unreadable
    if (SettingsFile::Text(again, againControls) != written) __builtin_trap();
    return 0;
}
