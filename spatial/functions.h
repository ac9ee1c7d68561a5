#pragma once
// Functions: stateless helpers for distances, frame positions and the ground query.
// Positions are single precision; FindNamed, GetHeight and GetHitZ cast their ray from
// SceneFrame, so their points and results are scene coordinates. The ground is whatever lies
// below the frame named "World"; -1 is the one "nothing found" value (a real hit at exactly
// -1 cannot be told from it).

#include <cstdint>
#include <limits>
#include <string>

#include "render/scene/frame.h"
#include "render/scene/vector.h"
#include "spatial/named_hit.h"

namespace Functions {

// Whether a and b hold the same bits, not only equal values: a ray from -0 is not quite the
// ray from 0, so a pick remembered for one point answers only for that point.
bool SamePoint(const Vector& a, const Vector& b);
// The straight-line distance: differences taken in single precision, the root in double.
double GetDistance(const Vector& a, const Vector& b);
// The distance between the two frames' origins in scene coordinates.
float GetFrameDistance(const FramePtr& f1, const FramePtr& f2);
// x of frame's origin in ref's coordinates: its sign says on which side of ref's y-z plane
// the frame lies.
float GetPosX(const FramePtr& frame, const FramePtr& ref);
// The nearest hit, along the ray from origin in direction dir, whose frame path holds a frame
// named exactly name: that frame and the hit point; no frame when there is none. Hits on other
// frames in front of it do not hide it. Given a limit, only hits nearer than origin + limit * dir
// count: the same hit when the nearest lies there.
NamedHit FindNamed(const Vector& origin, const Vector& dir, const std::string& name,
                   float limit = std::numeric_limits<float>::max());
// Whether FindNamed(origin, dir, name) finds a hit nearer than origin + limit * dir. It stops
// at the first such hit it meets, which need not be the nearest. named, when given, gets the
// frame of that name the hit lies in (null when there is no such hit).
bool NamedHitBefore(const Vector& origin, const Vector& dir, float limit, const std::string& name,
                    FramePtr* named = nullptr);
// Whether frame, a frame named name in the scene, or what lies below it holds a hit that
// NamedHitBefore(origin, dir, limit, name) would take: a frame it gave answers again at the
// cost of a pick of that frame alone. False when frame is no longer in the scene.
bool NamedHitBeforeIn(const FramePtr& frame, const Vector& origin, const Vector& dir, float limit,
                      const std::string& name);
// y of FindNamed's hit along the ray from (px, py, pz) in direction (dx, dy, dz); -1 when there
// is none.
float GetHeight(float px, float py, float pz, float dx, float dy, float dz, const std::string& name);
// The ground straight below p: GetHeight from p downwards under the frame named "World".
float GroundBelow(const Vector& p);
// A number that changes whenever the answer of GroundBelow (and of any other search for the
// frame named "World") may change: the same number, and the same point, give the same ground.
std::uint64_t GroundStamp();
// The same search as GetHeight, returning z of the hit.
float GetHitZ(float px, float py, float pz, float dx, float dy, float dz, const std::string& name);

}  // namespace Functions
