// Fuzzes the script reader: any text either gives events with sane values or a PlatformError
// naming the file and a line.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/input_script.h"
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
    } catch (const PlatformError& error) {
        if (std::string(error.what()).find("fuzz.txt:") == std::string::npos) __builtin_trap();
    }
    return 0;
}
