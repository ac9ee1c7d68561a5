#include "render/scene/frame_picker.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>
#include <glm/matrix.hpp>

#include "render/scene/child_index.h"
#include "render/scene/name_mask.h"

namespace {

// A box's entry and a face's hit are worked out with different arithmetic, in the coordinates
// of each frame on the way down: each carries a rounding of a few float steps of the largest
// coordinate in play, which in units of the ray parameter is that coordinate over the ray's
// length. Near the coordinates the loader accepts (about 1e9) that is far more than a margin
// relative to the limit, so a box is tested against the limit grown by this much in each frame
// on its path, and a face hit nearer than the limit is never pruned with its box.
constexpr float kRoundingPerMagnitude = 64.0f * std::numeric_limits<float>::epsilon();

float LargestMagnitude(const glm::vec3& v) { return std::max({std::abs(v.x), std::abs(v.y), std::abs(v.z)}); }

float RoundingSlack(const Box& box, const glm::vec3& origin, const glm::vec3& dir) {
    const float magnitude = std::max({LargestMagnitude(origin), LargestMagnitude(box.min), LargestMagnitude(box.max)});
    return kRoundingPerMagnitude * magnitude / LargestMagnitude(dir);
}

}  // namespace

FramePicker::FramePicker(const FramePtr& ref, const Ray& ray, int flags, const NameMask& names, const std::string* name)
    : ref_(ref.get()),
      rayInRef_(ray),
      refInverseWorld_(ref ? ref->InverseWorldMatrix() : glm::mat4(1.0f)),
      origin_(ref ? glm::vec3(ref->WorldMatrix() * glm::vec4(ray.pos, 1.0f)) : ray.pos),
      dir_(ref ? glm::vec3(ref->WorldMatrix() * glm::vec4(ray.dir, 0.0f)) : ray.dir),
      flags_(flags),
      name_(name),
      nameBit_(name ? names.Find(*name) : 0),
      bestT_(std::numeric_limits<float>::max()) {
    hits_.reserve(4);
    frames_.reserve(8);
}

bool FramePicker::RayInRoot(const Frame& root, glm::vec3& origin, glm::vec3& dir) {
    // When ref is root or above it, the ray comes down through the local transforms between
    // them one frame at a time, as a pick from ref carries it to each child: a pick in a frame
    // below ref then meets its faces exactly where the pick from ref meets them, and a pick in
    // a frame's own coordinates carries no rounding from the way out to the scene and back.
    rootToRef_ = glm::mat4(1.0f);
    const Frame* above = &root;
    while (above != nullptr && above != ref_) {
        rootToRef_ = above->LocalMatrix() * rootToRef_;
        path_.push_back(above);  // until the visit, the frames from root up to ref
        above = above->parent_;
    }
    refAboveRoot_ = ref_ != nullptr && above == ref_;
    if (refAboveRoot_) {
        const glm::mat4 inRef(1.0f);  // the pick from ref starts in ref's own coordinates
        origin = glm::vec3(inRef * glm::vec4(rayInRef_.pos, 1.0f));
        dir = glm::vec3(inRef * glm::vec4(rayInRef_.dir, 0.0f));
        for (auto down = path_.rbegin(); down != path_.rend(); ++down) {
            const glm::mat4 inverse = (*down)->InverseLocalMatrix();
            origin = glm::vec3(inverse * glm::vec4(origin, 1.0f));
            dir = glm::vec3(inverse * glm::vec4(dir, 0.0f));
        }
    } else {
        const glm::mat4& toRoot = root.InverseWorldMatrix();
        origin = glm::vec3(toRoot * glm::vec4(origin_, 1.0f));
        dir = glm::vec3(toRoot * glm::vec4(dir_, 0.0f));
    }
    path_.clear();
    const bool canMatch = name_ == nullptr || (root.SubtreeNames() & nameBit_) != 0;
    return canMatch && glm::dot(dir, dir) > 0.0f;
}

bool FramePicker::HitBefore(const Frame& root, float limit, FramePtr* named) {
    glm::vec3 origin;
    glm::vec3 dir;
    if (named != nullptr) named->reset();
    if (!(limit > 0.0f) || !RayInRoot(root, origin, dir)) return false;
    firstOnly_ = true;
    Limit(limit);
    Visit(root, origin, dir, 0.0f);
    if (found_ && named != nullptr && namedFound_ != nullptr) {
        *named = const_cast<Frame*>(namedFound_)->shared_from_this();
    }
    return found_;
}

bool FramePicker::Answers(float t) {
    found_ = t < hitLimit_;
    if (found_ && name_ != nullptr) {
        const auto first =
            std::find_if(path_.begin(), path_.end(), [this](const Frame* f) { return f->GetName() == *name_; });
        namedFound_ = first != path_.end() ? *first : nullptr;
    }
    return found_;
}

void FramePicker::Limit(float limit) {
    limited_ = true;
    hitLimit_ = limit;
    // A box is entered at a t worked out in its parent's coordinates, a face hit in its mesh's:
    // boxes are tested against a limit grown far beyond the difference of their rounding.
    bestT_ = limit + 1e-3f * std::max(1.0f, limit);
}

PickArrayPtr FramePicker::Pick(const Frame& root, float limit) {
    glm::vec3 origin;
    glm::vec3 dir;
    if (limit != std::numeric_limits<float>::max()) Limit(limit);
    if (limit > 0.0f && RayInRoot(root, origin, dir)) Visit(root, origin, dir, 0.0f);
    // Nearest first; equally near hits keep the order in which they were found. A pick has a
    // handful of hits, which an insertion sort orders without the buffer stable_sort takes.
    auto nearer = [](const PickHit& a, const PickHit& b) { return a.t < b.t; };
    if (hits_.size() <= 16) {
        for (std::size_t i = 1; i < hits_.size(); ++i) {
            for (std::size_t j = i; j > 0 && nearer(hits_[j], hits_[j - 1]); --j) std::swap(hits_[j], hits_[j - 1]);
        }
    } else {
        std::stable_sort(hits_.begin(), hits_.end(), nearer);
    }
    return std::make_shared<PickArray>(std::move(hits_), std::move(frames_));
}

// origin and dir are the ray in this frame's coordinates; the parameter t is the same in
// every frame, so a child's ray is this one taken through the child's inverse local transform.
// slack: the rounding the frames above have added to a box test's t.
void FramePicker::Visit(const Frame& frame, const glm::vec3& origin, const glm::vec3& dir, float slack) {
    float enter = 0.0f;
    float leave = 0.0f;
    const Box& bounds = frame.SubtreeBounds();
    if (bounds.Empty()) return;
    slack += RoundingSlack(bounds, origin, dir);
    if (!bounds.Intersect(origin, 1.0f / dir, 0.0f, Reach(slack), enter, leave)) return;
    path_.push_back(&frame);
    const bool named = name_ != nullptr && frame.GetName() == *name_;
    namedOnPath_ += named ? 1 : 0;
    // Searching for a name, a visual counts only with a frame of that name on its path.
    if (name_ == nullptr || namedOnPath_ > 0) {
        for (const auto& visual : frame.Visuals()) {
            PickVisual(frame, visual, origin, dir, slack);
            if (found_) break;
        }
    }
    auto visitChild = [&](const Frame& child) {
        const glm::mat4& inverse = child.InverseLocalMatrix();
        Visit(child, glm::vec3(inverse * glm::vec4(origin, 1.0f)), glm::vec3(inverse * glm::vec4(dir, 0.0f)), slack);
    };
    // Below a frame of the name every visual counts; above one, only subtrees holding it can.
    const std::uint64_t required = name_ != nullptr && namedOnPath_ == 0 ? nameBit_ : 0;
    if (found_) {
        // HitBefore has its answer: nothing more is looked at.
    } else if (frame.childIndex_ && firstOnly_) {
        const std::function<bool(const Frame&)> visit = [&](const Frame& child) {
            visitChild(child);
            return found_;
        };
        // A copy of a child that answered nothing answers nothing.
        if (Frame::PickingShared()) {
            frame.childIndex_->QueryUntilShared(origin, dir, required, Reach(slack), visit, true);
        } else {
            frame.childIndex_->QueryUntil(origin, dir, required, Reach(slack), visit, true);
        }
    } else if (frame.childIndex_) {  // made by SubtreeBounds for a frame with many children
        // The index reads the reach as it goes, nearest children first: once a named pick has a
        // hit, the children beyond it (which the test of their boxes would turn away) are not
        // offered, and the walk through the cells stops there, as it does for a frame of few
        // children. What the visit needs is held by one reference: the index's std::function then
        // needs no allocation.
        struct Walk {
            decltype(visitChild)& visitOne;
            const FramePicker& picker;
            float slack;
            float reach;
        } walk{visitChild, *this, slack, Reach(slack)};
        const std::function<void(const Frame&)> visit = [&walk](const Frame& child) {
            walk.visitOne(child);
            walk.reach = walk.picker.Reach(walk.slack);
        };
        // A named pick keeps only a hit nearer than the nearest so far: a copy of a child
        // visited has none.
        const bool passCopies = name_ != nullptr;
        if (Frame::PickingShared()) {
            frame.childIndex_->QueryShared(origin, dir, required, walk.reach, visit, passCopies);
        } else {
            frame.childIndex_->Query(origin, dir, required, walk.reach, visit, passCopies);
        }
    } else {
        // A child whose box (in this frame's coordinates) the ray misses is not visited at all.
        const glm::vec3 inverseDir = 1.0f / dir;
        for (const auto& child : frame.children_) {
            if (required != 0 && (child->SubtreeNames() & required) == 0) continue;
            if (child->ParentSpaceBounds().Intersect(origin, inverseDir, 0.0f, Reach(slack), enter, leave)) {
                visitChild(*child);
                if (found_) break;
            }
        }
    }
    namedOnPath_ -= named ? 1 : 0;
    path_.pop_back();
}

void FramePicker::PickVisual(const Frame& frame, const MeshBuilderPtr& visual, const glm::vec3& origin,
                             const glm::vec3& dir, float slack) {
    const MeshGeometry& geometry = visual->Geometry();
    float enter = 0.0f;
    float leave = 0.0f;
    if (!geometry.box.Intersect(origin, 1.0f / dir, 0.0f, Reach(slack), enter, leave)) return;
    if (flags_ & kPickBoundingBoxes) {
        // A ray that starts inside the box reports where it leaves it.
        const float t = enter >= 0.0f ? enter : leave;
        if (firstOnly_) {
            Answers(t);
            return;
        }
        AddHit(frame, visual, t, -1, 0.0f, 0.0f);
        return;
    }
    const bool nearestOnly = (flags_ & kPickNearestPrimitive) != 0;
    // Without the flag every face the ray meets is one hit, at its nearest triangle: a ray
    // along the edge between two triangles of one face meets the face once.
    faceHits_.clear();
    int bestTriangle = -1;
    float bestT = std::numeric_limits<float>::max();
    float bestB1 = 0.0f;
    float bestB2 = 0.0f;
    auto test = [&](std::uint32_t index, float tMax) {
        const MeshTriangle& triangle = geometry.triangles[index];
        float t = 0.0f;
        float b1 = 0.0f;
        float b2 = 0.0f;
        if (!IntersectTriangle(origin, dir, triangle.corner[0], triangle.corner[1], triangle.corner[2], t, b1, b2)) {
            return tMax;
        }
        if (firstOnly_) {
            // Any face nearer than the limit answers HitBefore; then nothing more is tested.
            return Answers(t) ? -1.0f : tMax;
        }
        if (!nearestOnly) {
            const std::uint32_t face = triangle.face;
            const auto known = std::find_if(faceHits_.begin(), faceHits_.end(),
                                            [face](const FaceHit& hit) { return hit.face == face; });
            if (known == faceHits_.end()) {
                faceHits_.push_back({face, static_cast<int>(index), t, b1, b2});
            } else if (t < known->t) {
                *known = {face, static_cast<int>(index), t, b1, b2};
            }
            return tMax;
        }
        if (t < bestT || (t == bestT && static_cast<int>(index) < bestTriangle)) {
            bestT = t;
            bestTriangle = static_cast<int>(index);
            bestB1 = b1;
            bestB2 = b2;
        }
        return std::min(tMax, t);
    };
    if (!geometry.bvh.Empty()) {
        geometry.bvh.Traverse(origin, dir, Reach(slack),
                              [&](std::uint32_t index, float tMax) { return found_ ? -1.0f : test(index, tMax); });
    } else {
        for (std::uint32_t i = 0; i < geometry.triangles.size() && !found_; ++i) test(i, bestT_);
    }
    if (found_) return;
    if (nearestOnly && bestTriangle >= 0) AddHit(frame, visual, bestT, bestTriangle, bestB1, bestB2);
    for (const FaceHit& hit : faceHits_) AddHit(frame, visual, hit.t, hit.triangle, hit.b1, hit.b2);
}

float FramePicker::Reach(float slack) const { return std::min(bestT_ + slack, std::numeric_limits<float>::max()); }

void FramePicker::AddHit(const Frame& frame, const MeshBuilderPtr& visual, float t, int triangle, float b1, float b2) {
    if (limited_ && !(t < hitLimit_)) return;
    if (name_ != nullptr) {
        // Only the nearest qualifying hit is kept; of equally near ones the first found, as
        // the stable order of a full pick would have it.
        if (!hits_.empty() && !(t < bestT_)) return;
        bestT_ = t;
        hits_.clear();
        frames_.clear();
    }
    PickHit hit;
    hit.t = t;
    hit.visual = visual;
    hit.pathStart = static_cast<std::uint32_t>(frames_.size());
    hit.pathLength = static_cast<std::uint32_t>(path_.size());
    for (const Frame* f : path_) frames_.push_back(const_cast<Frame*>(f)->shared_from_this());
    hit.desc.position = rayInRef_.pos + t * rayInRef_.dir;
    if (triangle >= 0) {
        const MeshGeometry& geometry = visual->Geometry();
        const MeshTriangle& tri = geometry.triangles[static_cast<std::size_t>(triangle)];
        const glm::vec2 uv = tri.uv[0] * (1.0f - b1 - b2) + tri.uv[1] * b1 + tri.uv[2] * b2;
        // The corners in the reference coordinates give the normal (right under any scale) and
        // the hit point on the face itself.
        glm::mat4 meshToRef = refAboveRoot_ ? rootToRef_ : refInverseWorld_ * frame.WorldMatrix();
        if (refAboveRoot_) {
            for (std::size_t i = 1; i < path_.size(); ++i) meshToRef = meshToRef * path_[i]->LocalMatrix();
        }
        const glm::vec3 a(meshToRef * glm::vec4(tri.corner[0], 1.0f));
        const glm::vec3 b(meshToRef * glm::vec4(tri.corner[1], 1.0f));
        const glm::vec3 c(meshToRef * glm::vec4(tri.corner[2], 1.0f));
        const glm::vec3 inRef = glm::cross(b - a, c - a);
        // From one corner along the two edges: where the corners agree (a level face) the
        // edges are zero there and the hit takes the corners' value exactly.
        hit.desc.position = a + b1 * (b - a) + b2 * (c - a);
        hit.desc.faceIndex = static_cast<std::int32_t>(tri.face);
        hit.desc.groupIndex = 0;
        hit.desc.u = uv.x;
        hit.desc.v = uv.y;
        hit.desc.normal = glm::dot(inRef, inRef) > 0.0f ? glm::normalize(inRef) : inRef;
        hit.desc.color = geometry.packedColors[tri.face];
    }
    hits_.push_back(std::move(hit));
}
