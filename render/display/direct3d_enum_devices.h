#pragma once
// Direct3DEnumDevices: the 3D devices of one display driver, counted from 1. Each device is one
// of our software rasterizer's two modes; its GUID text is what CreateDeviceFromSurface takes.

#include <string>
#include <vector>

#include "render/platform_error.h"

struct DeviceEntry {
    std::string description;  // shown in the driver dialog's device list
    std::string guid;         // passed to CreateDeviceFromSurface
};

class Direct3DEnumDevices {
public:
    explicit Direct3DEnumDevices(std::vector<DeviceEntry> entries) : entries_(std::move(entries)) {}

    int GetCount() const { return static_cast<int>(entries_.size()); }
    // 1 <= i <= GetCount(); otherwise throws PlatformError naming the index.
    const std::string& GetDescription(int i) const { return At(i, "GetDescription").description; }
    const std::string& GetGuid(int i) const { return At(i, "GetGuid").guid; }

private:
    const DeviceEntry& At(int i, const char* call) const {
        if (i < 1 || i > GetCount()) {
            throw PlatformError("Direct3DEnumDevices." + std::string(call) + ": index " + std::to_string(i) +
                                " is outside 1.." + std::to_string(GetCount()));
        }
        return entries_[static_cast<std::size_t>(i - 1)];
    }

    std::vector<DeviceEntry> entries_;
};
