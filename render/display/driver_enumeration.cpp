/*
 * Builds the driver and device lists and maps a driver GUID back to a display index.
 * EntriesForDisplays and DisplayIndexOfGuid hold the two halves of one numbering, so a change to
 * the GUID text in one needs the same change in the other.
 */
#include "render/display/driver_enumeration.h"

#include <charconv>
#include <string_view>

#include "render/platform/video_subsystem.h"
#include "render/platform_error.h"
#include "render/raster/device_guids.h"

namespace DriverEnumeration {

namespace {
constexpr std::string_view kGuidPrefix = "display-";
}

std::vector<DriverEntry> EntriesForDisplays(const std::vector<std::string>& displayNames) {
    // The fixed primary entry stands in for displayNames[0], so an empty list and a list of one
    // name give the same result.
    std::vector<DriverEntry> entries{{kPrimaryDescription, kPrimaryName, ""}};
    for (std::size_t i = 1; i < displayNames.size(); ++i) {
        const std::string id = std::string(kGuidPrefix) + std::to_string(i + 1);
        entries.push_back({displayNames[i], id, id});
    }
    return entries;
}

std::shared_ptr<DirectDrawEnum> EnumerateDrivers() {
    const VideoSubsystem video(VideoDriver::System);
    if (video.IsHeadless()) return std::make_shared<DirectDrawEnum>(EntriesForDisplays({}));
    return std::make_shared<DirectDrawEnum>(EntriesForDisplays(video.DisplayNames()));
}

int DisplayIndexOfGuid(const std::string& guid) {
    if (guid.empty()) return 0;
    const std::string_view text(guid);
    int number = 0;
    if (text.size() > kGuidPrefix.size() && text.substr(0, kGuidPrefix.size()) == kGuidPrefix) {
        const std::string_view digits = text.substr(kGuidPrefix.size());
        // Parsing stops at the first character that is no digit, so end must reach the end of the
        // text: "display-2x" is refused. So are "display-02", which would be a second spelling,
        // and "display-1", as the primary is "".
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
        if (error == std::errc() && end == digits.data() + digits.size() && digits[0] != '0' && number >= 2) {
            return number - 1;
        }
    }
    throw PlatformError("DirectDrawCreate: unknown display driver GUID '" + guid + "'");
}

std::shared_ptr<Direct3DEnumDevices> EnumerateDevices() {
    return std::make_shared<Direct3DEnumDevices>(std::vector<DeviceEntry>{
        {std::string(kThreadedDeviceDescription), std::string(kThreadedDeviceGuid)},
        {std::string(kReferenceDeviceDescription), std::string(kReferenceDeviceGuid)},
    });
}

}  // namespace DriverEnumeration
