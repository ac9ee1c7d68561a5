#include "render/scene/view_volume.h"

#include <cmath>

namespace {

// How far past a side plane a box must lie, relative to the size of the values compared: far
// more than the rounding of a box moved into camera space, far less than the half pixel that
// separates a side plane from the nearest pixel centre.
constexpr double kSlack = 1e-5;

// True when a - b > 0 with room to spare for rounding.
bool ClearlyPositive(double a, double b) { return a - b > kSlack * (std::abs(a) + std::abs(b)); }

}  // namespace

ViewVolume::ViewVolume(float front, float back, int width, int height, float focal)
    : front_(front), back_(back), halfWidth_(0.5 * width / focal), halfHeight_(0.5 * height / focal) {}

bool ViewVolume::Excludes(const Box& box) const {
    if (box.Empty()) return true;
    if (box.max.z < front_ || box.min.z > back_) return true;
    // Beyond a side plane x = k z when every point has x - k z > 0: the box's least x against
    // its largest z (k > 0); likewise for the other three.
    const double farthest = box.max.z;
    return ClearlyPositive(box.min.x, halfWidth_ * farthest) || ClearlyPositive(-box.max.x, halfWidth_ * farthest) ||
           ClearlyPositive(box.min.y, halfHeight_ * farthest) || ClearlyPositive(-box.max.y, halfHeight_ * farthest);
}

bool ViewVolume::Holds(const Box& box) const {
    if (box.Empty()) return false;
    // Inside a side plane x = k z when every point has k z - x > 0: the box's largest x against
    // its least z; likewise for the other three.
    const double nearest = box.min.z;
    return ClearlyPositive(box.min.z, front_) && ClearlyPositive(back_, box.max.z) &&
           ClearlyPositive(halfWidth_ * nearest, box.max.x) && ClearlyPositive(halfWidth_ * nearest, -box.min.x) &&
           ClearlyPositive(halfHeight_ * nearest, box.max.y) && ClearlyPositive(halfHeight_ * nearest, -box.min.y);
}
