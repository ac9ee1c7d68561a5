#pragma once
// The display drivers and 3D devices the driver dialog lists. Driver 1 is the primary display
// ("Primary Display Driver", name "display", GUID ""); each further SDL display N (N = 2, 3,
// ..., SDL display index N - 1) is listed with its SDL name, name and GUID "display-N". The
// devices are those of our rasterizer: threaded first, then reference.

#include <memory>
#include <string>
#include <vector>

#include "render/display/direct3d_enum_devices.h"
#include "render/display/direct_draw_enum.h"

namespace DriverEnumeration {

inline constexpr const char* kPrimaryDescription = "Primary Display Driver";
inline constexpr const char* kPrimaryName = "display";

// The driver entries for SDL displays with these names (index 0 first); at least the primary.
std::vector<DriverEntry> EntriesForDisplays(const std::vector<std::string>& displayNames);
// The drivers of SDL's displays; only the primary on SDL's dummy driver (headless). Throws
// PlatformError naming the call when SDL video cannot start.
std::shared_ptr<DirectDrawEnum> EnumerateDrivers();
// The SDL display index of a driver GUID: "" is 0, "display-N" is N - 1 (N >= 2). Other texts:
// PlatformError naming the GUID. Whether that display exists is checked when it is used.
int DisplayIndexOfGuid(const std::string& guid);
// The 3D devices every driver offers.
std::shared_ptr<Direct3DEnumDevices> EnumerateDevices();

}  // namespace DriverEnumeration
