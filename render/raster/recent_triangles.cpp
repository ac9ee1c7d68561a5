#include "render/raster/recent_triangles.h"

#include <cstring>

void RecentTriangles::Clear() {
    if (++run_ == 0) {  // after four thousand million runs: forget the slots' runs too
        slots_.fill(Slot{});
        run_ = 1;
    }
}

std::size_t RecentTriangles::SlotOf(const ScreenTriangle& triangle) {
    // Corner 0 and the depth there tell most triangles apart; the comparison decides.
    std::uint32_t depth = 0;
    std::memcpy(&depth, &triangle.w.atOrigin, sizeof(depth));
    const std::uint64_t key = (std::uint64_t(std::uint32_t(triangle.x[0])) << 32 | std::uint32_t(triangle.y[0])) ^
                              (std::uint64_t(depth) * 0x9E3779B97F4A7C15ull) ^ std::uint32_t(triangle.x[1]);
    return std::size_t((key * 0xBF58476D1CE4E5B9ull) >> 53) & (kSlots - 1);
}

bool RecentTriangles::Holds(const ScreenTriangle& triangle) const {
    const Slot& slot = slots_[SlotOf(triangle)];
    return slot.run == run_ && SameCornersAndDepth(*slot.triangle, triangle);
}

void RecentTriangles::Keep(const ScreenTriangle& triangle) { slots_[SlotOf(triangle)] = Slot{&triangle, run_}; }
