#pragma once
// PickArray: the hits of one ray pick, nearest first, counted from 0. Each hit keeps the
// frames on its path (from the searched frame down to the visual's frame), the visual it met
// and its description (position in the pick's reference coordinates).

#include <memory>
#include <span>
#include <vector>

#include "render/scene/frame.h"
#include "render/scene/frame_array.h"
#include "render/scene/mesh_builder.h"
#include "render/scene/pick_desc.h"

struct PickHit {
    float t = 0.0f;               // ray parameter: position = ray.pos + t * ray.dir
    std::uint32_t pathStart = 0;  // the hit's frames are PickArray::Path(hit)
    std::uint32_t pathLength = 0;
    MeshBuilderPtr visual;
    PickDesc desc;
};

class PickArray : public std::enable_shared_from_this<PickArray> {
public:
    // frames holds every hit's path, one after another (a hit names its stretch of it).
    PickArray(std::vector<PickHit> hits, std::vector<FramePtr> frames)
        : hits_(std::move(hits)), frames_(std::move(frames)) {}

    int GetSize() const { return static_cast<int>(hits_.size()); }
    // The frames on the path of hit i (0 <= i < GetSize()) and, in desc, its description.
    // Throws PlatformError for another i. The pick array must be held by a shared_ptr.
    FrameArrayPtr GetPickFrame(int i, PickDesc& desc) const;
    // The visual that hit i met.
    MeshBuilderPtr GetPickVisual(int i, PickDesc& desc) const;
    const std::vector<PickHit>& Hits() const { return hits_; }
    // The frames on the path of hit, from the searched frame down to the visual's frame.
    std::span<const FramePtr> Path(const PickHit& hit) const {
        return std::span<const FramePtr>(frames_).subspan(hit.pathStart, hit.pathLength);
    }

private:
    const PickHit& At(int i, const char* call) const;

    std::vector<PickHit> hits_;
    std::vector<FramePtr> frames_;  // the FrameArrays handed out share it, and keep this array alive
};
