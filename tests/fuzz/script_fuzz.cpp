// Fuzzes the script reader: any text either gives events with sane values and clock readings a
// replay can run on, or a PlatformError naming the file and a line.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/input_script.h"
#include "render/platform/replay_clock.h"
#include "render/platform_error.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const InputScript script = InputScript::Parse(text, "fuzz.txt");
        for (std::int64_t pass = 1; pass < 4; ++pass) {
            for (const ScriptEvent& event : script.EventsOf(pass)) {
                if (event.kind != ScriptEvent::Kind::Cursor && (event.key < 0 || event.key > 0xFFFFF)) __builtin_trap();
            }
        }
        if (!script.ClockReadings().empty()) {
            // Throws (and so traps below) if a reading is negative or goes backwards.
            const double start = script.Header() ? script.Header()->startTimeOfDay : 0.0;
            ReplayClock clock(script.ClockReadings(), start);
            if (clock.TimeOfDay() < 0.0f || clock.TimeOfDay() >= 86400.0f) __builtin_trap();
        }
        if (script.CutOff() && !script.Header()) __builtin_trap();
    } catch (const PlatformError& error) {
        if (std::string(error.what()).find("fuzz.txt:") == std::string::npos) __builtin_trap();
    }
    return 0;
}
