// libFuzzer target for the gait table reader. Any input either reads as numbers or is refused
// with a PlatformError; what reads must be finite single-precision values that read back the
// same from their own shortest text, and the records must be served exactly up to the last
// complete one.

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "characters/step_desk.h"
#include "render/platform_error.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    StepDesk desk;
    try {
        desk.AppendText(text, "fuzz.txt");
    } catch (const PlatformError& error) {
        Check(desk.Count() == 0);  // a refused file adds nothing
        Check(std::string_view(error.what()).find("fuzz.txt:") != std::string_view::npos);
        return 0;
    }

    std::string written;
    for (const float value : desk.Values()) {
        Check(std::isfinite(value));
        char buffer[64];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
        Check(result.ec == std::errc());
        written.append(buffer, result.ptr);
        written += ",\r\n";
    }
    if (!written.empty()) written.resize(written.size() - 3);
    StepDesk again;
    again.AppendText(written, "written.txt");
    Check(again.Values() == desk.Values());

    const std::int32_t records = desk.Count() / StepDesk::kNumbersPerPose;
    Vector v[8];
    for (std::int32_t record = 1; record <= records; ++record) {
        desk.GetSKon(record, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
    }
    bool refused = false;
    try {
        desk.GetSKon(records + 1, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
    } catch (const PlatformError&) {
        refused = true;
    }
    Check(refused);
    return 0;
}
