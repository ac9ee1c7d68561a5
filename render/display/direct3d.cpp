/*
 * Forwards the device query to DriverEnumeration; Direct3D holds no state.
 */
#include "render/display/direct3d.h"

#include "render/display/driver_enumeration.h"

std::shared_ptr<Direct3DEnumDevices> Direct3D::GetDevicesEnum() const { return DriverEnumeration::EnumerateDevices(); }
