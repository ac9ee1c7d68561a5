#pragma once
// DriverChoice: what the driver dialog leaves for the display initialisation. Both texts are
// empty unless the user pressed OK: an empty driver GUID opens the primary display, an empty
// device GUID the default 3D device.

#include <string>

struct DriverChoice {
    std::string driverGuid;  // passed to DirectDrawCreate
    std::string deviceGuid;  // passed to CreateDeviceFromSurface

    bool operator==(const DriverChoice&) const = default;
};
