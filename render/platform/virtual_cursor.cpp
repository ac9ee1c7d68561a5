#include "render/platform/virtual_cursor.h"

#include <algorithm>
#include <cstdint>

namespace {

int Clamp(std::int64_t value, int size) { return static_cast<int>(std::clamp<std::int64_t>(value, 0, size - 1)); }

}  // namespace

void VirtualCursor::SetCursorPos(int x, int y) { position_ = {Clamp(x, kDisplayWidth), Clamp(y, kDisplayHeight)}; }

void VirtualCursor::MoveBy(int dx, int dy) {
    // 64-bit sums: motion near the int limits must clamp, not wrap.
    position_ = {Clamp(std::int64_t(position_.x) + dx, kDisplayWidth),
                 Clamp(std::int64_t(position_.y) + dy, kDisplayHeight)};
}
