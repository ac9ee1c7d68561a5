#pragma once
// PickArray: the hits of one ray pick, nearest first, counted from 0. Each hit keeps the
// frames on its path (from the searched frame down to the visual's frame), the visual it met
// and its description (position in the pick's reference coordinates).

#include <memory>
#include <vector>

#include "render/scene/frame.h"
#include "render/scene/frame_array.h"
#include "render/scene/mesh_builder.h"
#include "render/scene/pick_desc.h"

struct PickHit {
    float t = 0.0f;  // ray parameter: position = ray.pos + t * ray.dir
    std::vector<FramePtr> path;
    MeshBuilderPtr visual;
    PickDesc desc;
};

class PickArray {
public:
    explicit PickArray(std::vector<PickHit> hits) : hits_(std::move(hits)) {}

    int GetSize() const { return static_cast<int>(hits_.size()); }
    // The frames on the path of hit i (0 <= i < GetSize()) and, in desc, its description.
    // Throws PlatformError for another i.
    FrameArrayPtr GetPickFrame(int i, PickDesc& desc) const;
    // The visual that hit i met.
    MeshBuilderPtr GetPickVisual(int i, PickDesc& desc) const;
    const std::vector<PickHit>& Hits() const { return hits_; }

private:
    const PickHit& At(int i, const char* call) const;

    std::vector<PickHit> hits_;
};
