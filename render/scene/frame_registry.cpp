/*
 * Steps the live rotating frames in one pass and drops dead entries in a second, so the loop never
 * erases while iterating.
 */
#include "render/scene/frame_registry.h"

#include <algorithm>

#include "render/scene/frame.h"

void FrameRegistry::MoveAll(float delta) {
    bool anyGone = false;
    for (const auto& weak : rotating_) {
        if (const auto frame = weak.lock()) {
            frame->Move(delta);
        } else {
            anyGone = true;
        }
    }
    if (anyGone) {
        std::erase_if(rotating_, [](const std::weak_ptr<Frame>& weak) { return weak.expired(); });
    }
}
