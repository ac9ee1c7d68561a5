#pragma once
// FramePicker: one ray pick through a frame and the frames below it. It walks the hierarchy,
// skips every subtree whose bounds the ray misses, tests each visual's box before its faces
// (large meshes through their bounding volume hierarchy) and collects the hits. A search for
// a name also skips every subtree that cannot hold a frame of that name while none lies on
// the path above it. A search for any hit nearer than a limit stops at the first it finds.

#include <limits>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "render/scene/frame.h"
#include "render/scene/pick_array.h"

class NameMask;

class FramePicker {
public:
    // ray is in ref's coordinates (nullptr = scene coordinates); flags as Frame::RayPick; names
    // are those of the picked frames' root. With a name, only the nearest hit whose frame path
    // holds a frame of that name is kept.
    FramePicker(const FramePtr& ref, const Ray& ray, int flags, const NameMask& names,
                const std::string* name = nullptr);
    // The hits in root and below it, nearest first; only those at a t below limit.
    PickArrayPtr Pick(const Frame& root, float limit = std::numeric_limits<float>::max());
    // Whether root or a frame below it holds a hit nearer than limit (with a name: one that
    // the named pick would find, so the named pick finds one nearer than limit exactly when
    // this is true). It stops at the first such hit, which need not be the nearest. named, when
    // given, gets the topmost frame of the name on that hit's path (null when there is none).
    bool HitBefore(const Frame& root, float limit, FramePtr* named = nullptr);

private:
    // The ray in root's coordinates; false when the pick can find nothing there.
    bool RayInRoot(const Frame& root, glm::vec3& origin, glm::vec3& dir);
    // Only hits at a t below limit count.
    void Limit(float limit);
    void Visit(const Frame& frame, const glm::vec3& origin, const glm::vec3& dir, float slack);
    void PickVisual(const Frame& frame, const MeshBuilderPtr& visual, const glm::vec3& origin, const glm::vec3& dir,
                    float slack);
    // How far along the ray a box may begin and still hold a hit that counts: bestT_ grown by
    // slack, the rounding of the box tests in the frames down to this one.
    float Reach(float slack) const;
    // HitBefore: whether a hit at t answers it (it then keeps the hit's frame of the name).
    bool Answers(float t);
    void AddHit(const Frame& frame, const MeshBuilderPtr& visual, float t, int triangle, float b1, float b2);

    const Frame* ref_;  // null: scene coordinates
    Ray rayInRef_;
    glm::mat4 refInverseWorld_;
    bool refAboveRoot_ = false;  // ref is the picked root or above it: local transforms only
    glm::mat4 rootToRef_{1.0f};  // then: the root's coordinates into ref's
    glm::vec3 origin_;           // scene coordinates
    glm::vec3 dir_;
    int flags_;
    const std::string* name_;  // null: every hit
    std::uint64_t nameBit_;    // NameMask of *name_; 0 when no frame has ever had that name
    int namedOnPath_ = 0;      // frames named name_ on path_
    float bestT_;              // with a name: the nearest qualifying hit so far
    bool firstOnly_ = false;   // HitBefore: the first hit ends the search
    bool limited_ = false;     // only a hit nearer than hitLimit_ counts (bestT_ adds a margin)
    float hitLimit_ = 0.0f;
    bool found_ = false;                 // HitBefore has found one
    const Frame* namedFound_ = nullptr;  // HitBefore, with a name: the found hit's topmost frame of it
    struct FaceHit {
        std::uint32_t face;
        int triangle;
        float t, b1, b2;
    };
    std::vector<FaceHit> faceHits_;  // per visual, without kPickNearestPrimitive
    std::vector<const Frame*> path_;
    std::vector<PickHit> hits_;
    std::vector<FramePtr> frames_;  // the paths of all hits, one after another
};
