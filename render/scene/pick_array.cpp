/*
 * Answers questions about one hit by its index; both getters go through At, so a bad index throws
 * before desc is written.
 */
#include "render/scene/pick_array.h"

#include <string>

#include "render/platform_error.h"

const PickHit& PickArray::At(int i, const char* call) const {
    // With no hits, 0 is refused too. The call name is passed in so that the message names the
    // getter the caller used.
    if (i < 0 || i >= GetSize()) {
        throw PlatformError(std::string("PickArray.") + call + ": index " + std::to_string(i) + " is outside 0.." +
                            std::to_string(GetSize() - 1));
    }
    return hits_[static_cast<std::size_t>(i)];
}

FrameArrayPtr PickArray::GetPickFrame(int i, PickDesc& desc) const {
    const PickHit& hit = At(i, "GetPickFrame");
    desc = hit.desc;
    // The array shares this pick's store of frames (an alias of this object's ownership).
    std::shared_ptr<const std::vector<FramePtr>> store(shared_from_this(), &frames_);
    return std::make_shared<FrameArray>(std::move(store), hit.pathStart, hit.pathLength);
}

MeshBuilderPtr PickArray::GetPickVisual(int i, PickDesc& desc) const {
    const PickHit& hit = At(i, "GetPickVisual");
    desc = hit.desc;
    return hit.visual;
}
