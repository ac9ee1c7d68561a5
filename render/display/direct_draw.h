#pragma once
// DirectDraw: the older driver object the driver dialog makes for one display driver, to ask
// for its 3D devices. It holds the driver's GUID and opens nothing.

#include <memory>
#include <string>

#include "render/display/direct3d.h"

class DirectDraw {
public:
    // guid: "" (primary) or a GUID of the driver enumeration; others: PlatformError naming it.
    explicit DirectDraw(std::string guid);

    const std::string& Guid() const { return guid_; }
    std::shared_ptr<Direct3D> GetDirect3D() const;

private:
    std::string guid_;
};
