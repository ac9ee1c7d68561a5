#pragma once
// The GUID texts of the two 3D devices. Both draw with the same rasterizer and give the same
// image bit for bit: the reference device on one thread, the threaded device on every core.

#include <string_view>

inline constexpr std::string_view kThreadedDeviceGuid = "IID_IDirect3DHALDevice";
inline constexpr std::string_view kReferenceDeviceGuid = "IID_WalkerReferenceDevice";
inline constexpr std::string_view kThreadedDeviceDescription = "Walker threaded rasterizer (all cores)";
inline constexpr std::string_view kReferenceDeviceDescription = "Walker reference rasterizer (one core)";
