#pragma once
// Direct3D: the 3D side of a display driver, as the driver dialog asks for it: the devices
// the driver offers (our rasterizer's two modes, the same for every driver).

#include <memory>

#include "render/display/direct3d_enum_devices.h"

class Direct3D {
public:
    // A new enumeration on each call: threaded device first, then reference.
    std::shared_ptr<Direct3DEnumDevices> GetDevicesEnum() const;
};
