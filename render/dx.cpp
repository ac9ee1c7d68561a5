/*
 * The three create calls build a new object each time, so asking twice with one GUID gives two
 * separate objects; the driver list and the colour packing are passed straight on to the code that
 * does the work.
 */
#include "render/dx.h"

#include "render/display/direct_draw.h"
#include "render/display/display_draw.h"
#include "render/display/driver_enumeration.h"
#include "render/scene/packed_color.h"
#include "render/scene/root.h"

std::shared_ptr<DirectDrawEnum> Dx::GetDDEnum() { return DriverEnumeration::EnumerateDrivers(); }

std::shared_ptr<DirectDraw> Dx::DirectDraw4Create(const std::string& guid) {
    return std::make_shared<DirectDraw>(guid);
}

std::shared_ptr<DisplayDraw> Dx::DirectDrawCreate(const std::string& guid) {
    return std::make_shared<DisplayDraw>(guid);
}

std::shared_ptr<Root> Dx::Direct3DRMCreate() { return std::make_shared<Root>(); }

std::uint32_t Dx::CreateColorRGB(float red, float green, float blue) const { return PackColorRGB(red, green, blue); }
