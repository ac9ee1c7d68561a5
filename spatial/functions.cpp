#include "spatial/functions.h"

#include <cmath>

#include "render/d3drmm.h"
#include "spatial/ray_pic1.h"

namespace Functions {

namespace {

enum class HitAxis { Y, Z };

// Casts the ray from SceneFrame and returns the chosen coordinate of the first hit on a frame
// named name, or -1.
float NamedHit(float px, float py, float pz, float dx, float dy, float dz, const std::string& name, HitAxis axis) {
    RayPic1 picker;
    picker.SetPos(Vector(px, py, pz));
    picker.SetDir(Vector(dx, dy, dz));
    FramePtr& found = FoundFrame();
    found = picker.FindFrame(D3dRMm::SceneFrame, name);
    if (picker.NonZero && found && found->GetName() == name) {
        return axis == HitAxis::Y ? picker.VpositionY : picker.VpositionZ;
    }
    return -1.0f;
}

}  // namespace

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
    const Vector p1 = f1->GetPosition(nullptr);
    const Vector p2 = f2->GetPosition(nullptr);
    return static_cast<float>(GetDistance(p1, p2));
}

float GetPosX(const FramePtr& frame, const FramePtr& ref) { return frame->GetPosition(ref).x; }

float GetHeight(float px, float py, float pz, float dx, float dy, float dz, const std::string& name) {
    return NamedHit(px, py, pz, dx, dy, dz, name, HitAxis::Y);
}

float GroundBelow(const Vector& p) { return GetHeight(p.x, p.y, p.z, 0.0f, -1.0f, 0.0f, "World"); }

float GetHitZ(float px, float py, float pz, float dx, float dy, float dz, const std::string& name) {
    return NamedHit(px, py, pz, dx, dy, dz, name, HitAxis::Z);
}

FramePtr& FoundFrame() {
    static FramePtr found;
    return found;
}

}  // namespace Functions
