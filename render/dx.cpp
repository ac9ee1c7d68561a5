#include "render/dx.h"

#include <algorithm>

#include "render/display/direct_draw.h"
#include "render/display/display_draw.h"
#include "render/display/driver_enumeration.h"
#include "render/scene/root.h"

Dx& Dx::Instance() {
    static Dx dx;
    return dx;
}

std::shared_ptr<DirectDrawEnum> Dx::GetDDEnum() { return DriverEnumeration::EnumerateDrivers(); }

std::shared_ptr<DirectDraw> Dx::DirectDraw4Create(const std::string& guid) { return std::make_shared<DirectDraw>(guid); }

std::shared_ptr<DisplayDraw> Dx::DirectDrawCreate(const std::string& guid) { return std::make_shared<DisplayDraw>(guid); }

std::shared_ptr<Root> Dx::Direct3DRMCreate() { return std::make_shared<Root>(); }

std::uint32_t Dx::CreateColorRGB(float red, float green, float blue) const {
    auto channel = [](float value) { return std::uint32_t(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return 0xFF000000u | (channel(red) << 16) | (channel(green) << 8) | channel(blue);
}
