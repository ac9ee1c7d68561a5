#pragma once
// Dx: the factory of the platform objects; it holds nothing itself. It hands out the display
// driver enumeration, DirectDraw objects for a driver (the older kind, which lists the driver's
// 3D devices, and the display's own), the retained-mode root, and packed colours. The game's
// RenderState has one; the driver dialog makes its own.

#include <cstdint>
#include <memory>
#include <string>

class DirectDraw;
class DirectDrawEnum;
class DisplayDraw;
class Root;

class Dx {
public:
    // The display drivers, counted from 1; entry 1 is the primary display.
    std::shared_ptr<DirectDrawEnum> GetDDEnum();
    // The older DirectDraw object of a driver, whose Direct3D lists the driver's devices.
    std::shared_ptr<DirectDraw> DirectDraw4Create(const std::string& guid);
    // The display's DirectDraw object; "" selects the primary driver. Throws PlatformError
    // naming the GUID when no driver has it.
    std::shared_ptr<DisplayDraw> DirectDrawCreate(const std::string& guid);
    std::shared_ptr<Root> Direct3DRMCreate();
    // A packed colour 0xFFRRGGBB from red, green, blue in 0..1 (clamped).
    std::uint32_t CreateColorRGB(float red, float green, float blue) const;
};
