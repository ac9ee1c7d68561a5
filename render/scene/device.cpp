/*
 * Builds a device over pixels the caller owns; AtScale picks a constructor by worker count, then
 * replaces the default scale of 1.
 */
#include "render/scene/device.h"

#include <string>

#include "render/platform_error.h"

Device::Device(RasterDevice kind, ColorBuffer& target, std::shared_ptr<void> owner)
    : kind_(kind), target_(target), owner_(std::move(owner)), pipeline_(kind) {}

Device::Device(RasterDevice kind, ColorBuffer& target, std::shared_ptr<void> owner, int workerCount)
    : kind_(kind), target_(target), owner_(std::move(owner)), pipeline_(kind, workerCount) {}

std::shared_ptr<Device> Device::AtScale(RasterDevice kind, ColorBuffer& target, std::shared_ptr<void> owner, int scale,
                                        int workerCount) {
    // Checked before anything is built, so a scale of 0 throws without creating a pipeline.
    if (scale < 1) throw PlatformError("Device: the render scale " + std::to_string(scale) + " is below 1");
    // Only one branch runs, so owner is moved once.
    auto device = workerCount == 0 ? std::make_shared<Device>(kind, target, std::move(owner))
                                   : std::make_shared<Device>(kind, target, std::move(owner), workerCount);
    // Only recorded: target is not resized here.
    device->scale_ = scale;
    return device;
}
