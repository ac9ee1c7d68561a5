/*
 * Checks the GUID through DriverEnumeration on construction; the Direct3D objects made carry no
 * GUID.
 */
#include "render/display/direct_draw.h"

#include "render/display/driver_enumeration.h"

DirectDraw::DirectDraw(std::string guid) : guid_(std::move(guid)) { DriverEnumeration::DisplayIndexOfGuid(guid_); }

std::shared_ptr<Direct3D> DirectDraw::GetDirect3D() const { return std::make_shared<Direct3D>(); }
