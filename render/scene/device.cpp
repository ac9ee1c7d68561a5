/*
 * Moves the shared owner into the device and builds its pipeline, either from the kind alone or
 * with a given worker count.
 */
#include "render/scene/device.h"

Device::Device(RasterDevice kind, ColorBuffer& target, std::shared_ptr<void> owner)
    : kind_(kind), target_(target), owner_(std::move(owner)), pipeline_(kind) {}

Device::Device(RasterDevice kind, ColorBuffer& target, std::shared_ptr<void> owner, int workerCount)
    : kind_(kind), target_(target), owner_(std::move(owner)), pipeline_(kind, workerCount) {}
