#pragma once
// FrameArray: an ordered list of frames, counted from 0 (a pick's frame path, a frame's
// children). It holds the frames, so they live at least as long as the array. A pick's paths
// share one store: an array is a stretch of it, so handing out a path copies nothing.

#include <memory>
#include <utility>
#include <vector>

#include "render/platform_error.h"
#include "render/scene/frame.h"

class FrameArray {
public:
    explicit FrameArray(std::vector<FramePtr> frames)
        : store_(std::make_shared<const std::vector<FramePtr>>(std::move(frames))), start_(0), size_(store_->size()) {}
    // The frames store[start] to store[start + size - 1].
    FrameArray(std::shared_ptr<const std::vector<FramePtr>> store, std::size_t start, std::size_t size)
        : store_(std::move(store)), start_(start), size_(size) {}

    int GetSize() const { return static_cast<int>(size_); }
    // 0 <= i < GetSize(); otherwise throws PlatformError.
    const FramePtr& GetElement(int i) const {
        if (i < 0 || i >= GetSize()) {
            throw PlatformError("FrameArray.GetElement: index " + std::to_string(i) + " is outside 0.." +
                                std::to_string(GetSize() - 1));
        }
        return (*store_)[start_ + static_cast<std::size_t>(i)];
    }

private:
    std::shared_ptr<const std::vector<FramePtr>> store_;
    std::size_t start_;
    std::size_t size_;
};
