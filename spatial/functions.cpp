/*
 * Answers questions about the scene with rays and distances: where a ray meets a frame of a given
 * name, whether it does so within a limit, and how far apart points and frames are. The height and
 * Z queries share one helper over FindNamed, which runs a picker on the scene and hands back the
 * frame with the hit position. The yes-or-no queries ask the frames directly and return no
 * position. All the ray queries start from the global scene frame, so it has to exist before they
 * are called.
 */
#include "spatial/functions.h"

#include <bit>
#include <cmath>
#include <utility>

#include "render/d3drmm.h"
#include "render/scene/ray.h"
#include "spatial/ray_pic1.h"

namespace Functions {

namespace {

enum class HitAxis { Y, Z };

// The chosen coordinate of FindNamed's hit, or -1.
float NamedHitAt(float px, float py, float pz, float dx, float dy, float dz, const std::string& name, HitAxis axis) {
    const NamedHit hit = FindNamed(Vector(px, py, pz), Vector(dx, dy, dz), name);
    // A miss is told by the empty frame, not by the position.
    if (!hit.frame) return -1.0f;
    return axis == HitAxis::Y ? hit.position.y : hit.position.z;
}

}  // namespace

// The name of the found frame is compared again, so a hit counts only when the picker reports one
// and the frame carries exactly this name. Otherwise the result is a default NamedHit, whose frame
// is empty.
NamedHit FindNamed(const Vector& origin, const Vector& dir, const std::string& name, float limit) {
    RayPic1 picker;
    picker.SetPos(origin);
    picker.SetDir(dir);
    FramePtr found = picker.FindFrame(D3dRMm::SceneFrame(), name, limit);
    if (!picker.NonZero || !found || found->GetName() != name) return {};
    return {std::move(found), Vector(picker.VpositionX, picker.VpositionY, picker.VpositionZ)};
}

bool NamedHitBefore(const Vector& origin, const Vector& dir, float limit, const std::string& name, FramePtr* named) {
    const FramePtr& scene = D3dRMm::SceneFrame();
    return scene->RayPickNamedBefore(scene, Ray{dir, origin}, kPickNearestPrimitive, name, limit, named);
}

// Picks from the given frame instead of the whole scene, with the ray still given relative to the
// scene. A null frame or one of another name is answered with false before any picking.
bool NamedHitBeforeIn(const FramePtr& frame, const Vector& origin, const Vector& dir, float limit,
                      const std::string& name) {
    const FramePtr& scene = D3dRMm::SceneFrame();
    if (!frame || frame->GetName() != name) return false;
    // Climbs the parents until it meets the scene; running out of them means the frame is not
    // attached to it, and so cannot be hit.
    FramePtr above = frame->GetParent();
    while (above && above != scene) above = above->GetParent();
    if (!above) return false;
    return frame->RayPickNamedBefore(scene, Ray{dir, origin}, kPickNearestPrimitive, name, limit);
}

// Compares bits, not values: 0.0 and -0.0 count as different, and a NaN equals one with the same
// bits.
bool SamePoint(const Vector& a, const Vector& b) {
    auto same = [](float u, float v) { return std::bit_cast<std::uint32_t>(u) == std::bit_cast<std::uint32_t>(v); };
    return same(a.x, b.x) && same(a.y, b.y) && same(a.z, b.z);
}

// The differences are rounded to float before they are squared in double; subtracting in double
// instead could change the low digits of the result. Differences of 3, 4 and 0 give 5.
double GetDistance(const Vector& a, const Vector& b) {
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    const float dz = a.z - b.z;
    const double x = dx;
    const double y = dy;
    const double z = dz;
    return std::sqrt(x * x + y * y + z * z);
}

float GetFrameDistance(const FramePtr& f1, const FramePtr& f2) {
    // Both positions are taken with the same null reference, so that they can be subtracted;
    // neither frame may be null.
    const Vector p1 = f1->GetPosition(nullptr);
    const Vector p2 = f2->GetPosition(nullptr);
    return static_cast<float>(GetDistance(p1, p2));
}

float GetPosX(const FramePtr& frame, const FramePtr& ref) { return frame->GetPosition(ref).x; }

float GetHeight(float px, float py, float pz, float dx, float dy, float dz, const std::string& name) {
    return NamedHitAt(px, py, pz, dx, dy, dz, name, HitAxis::Y);
}

// Casts straight down from p and returns the Y of the hit, or -1 when there is none.
float GroundBelow(const Vector& p) { return GetHeight(p.x, p.y, p.z, 0.0f, -1.0f, 0.0f, "World"); }

// Uses the same name as GroundBelow, so the two have to be changed together.
std::uint64_t GroundStamp() { return D3dRMm::SceneFrame()->NamedPickStamp("World"); }

float GetHitZ(float px, float py, float pz, float dx, float dy, float dz, const std::string& name) {
    return NamedHitAt(px, py, pz, dx, dy, dz, name, HitAxis::Z);
}

}  // namespace Functions
