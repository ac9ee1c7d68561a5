#pragma once
// SurfaceDesc: the request for a surface and, read back, its size. Plain data: the flags say
// which fields of a request count, the caps what kind of surface is asked for. The values are
// the ones the game passes; DisplayDraw and Surface refuse any others.

#include <cstdint>

struct SurfaceDesc {
    std::uint32_t flags = 0;
    std::uint32_t caps = 0;
    int backBufferCount = 0;
    int width = 0;   // filled by Surface::GetSurfaceDesc
    int height = 0;  // filled by Surface::GetSurfaceDesc
};

namespace SurfaceFlags {
inline constexpr std::uint32_t kCapsValid = 1;
inline constexpr std::uint32_t kBackBufferCountValid = 32;
// The primary surface request: caps and back buffer count are given.
inline constexpr std::uint32_t kPrimaryRequest = kCapsValid | kBackBufferCountValid;  // 33
}  // namespace SurfaceFlags

namespace SurfaceCaps {
inline constexpr std::uint32_t kBackBuffer = 4;
inline constexpr std::uint32_t kComplex = 8;
inline constexpr std::uint32_t kFlip = 16;
inline constexpr std::uint32_t kPrimarySurface = 512;
inline constexpr std::uint32_t k3dDevice = 8192;
// A flipping primary surface with attached back buffers that a 3D device draws into.
inline constexpr std::uint32_t kFlippingPrimary = kPrimarySurface | kFlip | kComplex | k3dDevice;  // 8728
// The back buffer attached to it.
inline constexpr std::uint32_t kRenderBackBuffer = kBackBuffer | k3dDevice;  // 8196
}  // namespace SurfaceCaps

static_assert(SurfaceFlags::kPrimaryRequest == 33 && SurfaceCaps::kFlippingPrimary == 8728 &&
              SurfaceCaps::kRenderBackBuffer == 8196);
