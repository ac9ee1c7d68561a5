#include "render/scene/pick_array.h"

#include <string>

#include "render/platform_error.h"

const PickHit& PickArray::At(int i, const char* call) const {
    if (i < 0 || i >= GetSize()) {
        throw PlatformError(std::string("PickArray.") + call + ": index " + std::to_string(i) + " is outside 0.." +
                            std::to_string(GetSize() - 1));
    }
    return hits_[static_cast<std::size_t>(i)];
}

FrameArrayPtr PickArray::GetPickFrame(int i, PickDesc& desc) const {
    const PickHit& hit = At(i, "GetPickFrame");
    desc = hit.desc;
    return std::make_shared<FrameArray>(frames_, hit.pathStart, hit.pathLength);
}

MeshBuilderPtr PickArray::GetPickVisual(int i, PickDesc& desc) const {
    const PickHit& hit = At(i, "GetPickVisual");
    desc = hit.desc;
    return hit.visual;
}
