#pragma once
// FrameArray: an ordered list of frames, counted from 0 (a pick's frame path, a frame's
// children). It holds the frames, so they live at least as long as the array.

#include <memory>
#include <utility>
#include <vector>

#include "render/platform_error.h"
#include "render/scene/frame.h"

class FrameArray {
public:
    explicit FrameArray(std::vector<FramePtr> frames) : frames_(std::move(frames)) {}

    int GetSize() const { return static_cast<int>(frames_.size()); }
    // 0 <= i < GetSize(); otherwise throws PlatformError.
    const FramePtr& GetElement(int i) const {
        if (i < 0 || i >= GetSize()) {
            throw PlatformError("FrameArray.GetElement: index " + std::to_string(i) + " is outside 0.." +
                                std::to_string(GetSize() - 1));
        }
        return frames_[static_cast<std::size_t>(i)];
    }

private:
    std::vector<FramePtr> frames_;
};
